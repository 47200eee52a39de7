#pragma once

#include <QString>

// The voltmeter's reading as text, without a window: the board's answer to one read request,
// and the bar's value for it.
class VoltmeterReading
{
  public:
    // The reading in the receive buffer's text: the echo of the request comes first, and the
    // reading is shown as a terminal shows what the board printed, blanks and all.
    static QString of(const QString &answer);
    // 33 steps per volt, the nearest whole number; readings far outside the board's range
    // still give a number that fits, and what BASIC reads as no number gives 0.
    static int barValue(const QString &reading);
};
