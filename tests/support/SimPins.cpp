/*
 * Answers PIN read lines for the board from values set beforehand, choosing the source by the
 * function text the board last recorded for the pin.
 */
#include "SimPins.h"

#include "SimBoard.h"

#include <QRegularExpression>

SimPins::SimPins(SimBoard &board) : m_board(board)
{
    board.answerWith([this](const QString &line) -> std::optional<QStringList> {
        static const QRegularExpression read(
            QStringLiteral(R"(^\s*(?:PRINT|\?)\s*PIN\s*\(\s*(\d+)\s*\)\s*$)"),
            QRegularExpression::CaseInsensitiveOption);
        const auto m = read.match(line);
        if (!m.hasMatch())
            return std::nullopt;
        return QStringList{answerFor(m.captured(1).toInt())};
    });
}

QString SimPins::answerFor(int pin) const
{
    // A fixed answer is looked up first, so it wins even on pin 0.
    if (m_answers.contains(pin))
        return m_answers.value(pin);
    if (pin == 0)
        return QString::number(m_levels.value(0, 0));

    const QString function = m_board.pinFunction(pin);
    if (function == QLatin1String("1") || function == QLatin1String("3") ||
        function == QLatin1String("4") || function == QLatin1String("5"))
        return m_readings.value(pin, QStringLiteral("0"));
    // An output that was never driven has level -1, which qMax turns into 0.
    if (function == QLatin1String("8") || function == QLatin1String("9"))
        return QString::number(qMax(0, m_board.pinLevel(pin)));
    return QString::number(m_levels.value(pin, 0));
}
