#pragma once

#include "ui/ControlKind.h"

#include <QString>
#include <vector>

// One control of the main window's fixed creation order: its name, its kind and the tab it lies
// on (0: the window itself; -1: no tab, the serial port and the timers).
struct CreationEntry {
    QString name;
    ControlKind kind;
    int tab;
};

// All 423 controls of the main window, in the order they are created.
const std::vector<CreationEntry> &creationOrder();
