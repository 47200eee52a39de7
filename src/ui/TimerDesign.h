#pragma once

#include <QString>
#include <vector>

// A timer's design: repeating or single-shot, and its period before any slowdown.
struct TimerDesign {
    QString name;
    bool singleShot;
    int periodMs;
};

const std::vector<TimerDesign> &timerDesigns();
