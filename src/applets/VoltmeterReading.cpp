/*
 * Takes the second line of the board's shown answer as the reading and scales its value to whole
 * bar steps.
 */
#include "applets/VoltmeterReading.h"

#include "link/AnswerText.h"
#include "link/BoardReply.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace
{
constexpr double StepsPerVolt = 33.0;
} // namespace

QString VoltmeterReading::of(const QString &answer)
{
    return AnswerText::field(BoardReply::shown(answer), 2);
}

int VoltmeterReading::barValue(const QString &reading)
{
    const double product = AnswerText::basicVal(reading) * StepsPerVolt;
    if (!std::isfinite(product))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Clamped before the conversion, as a double outside the integer's range has no defined
    // result; 3.3 gives 108.9, so 109.
    return int(std::lround(qBound(lowest, product, highest)));
}
