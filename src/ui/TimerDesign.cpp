/*
 * Keeps one table of timer names, single-shot flags and base periods in milliseconds.
 */
#include "ui/TimerDesign.h"

const std::vector<TimerDesign> &timerDesigns()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<TimerDesign> timers = {
        {QStringLiteral("Timer1"), false, 50},  {QStringLiteral("Timer2"), true, 200},
        {QStringLiteral("Timer3"), true, 200},  {QStringLiteral("Timer4"), true, 200},
        {QStringLiteral("Timer5"), false, 50},  {QStringLiteral("Timer6"), false, 75},
        {QStringLiteral("Timer7"), false, 200}, {QStringLiteral("Timer8"), false, 50},
        {QStringLiteral("Timer9"), false, 75},  {QStringLiteral("Timer10"), false, 100},
        {QStringLiteral("Timer11"), false, 50}, {QStringLiteral("Timer100"), false, 5000},
    };
    return timers;
}
