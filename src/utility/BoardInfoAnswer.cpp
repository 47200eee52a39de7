/*
 * Turns the board's answer into table values, and a time into the command that sets the board's
 * clock, keeping no state between calls.
 */
#include "utility/BoardInfoAnswer.h"

#include "link/AnswerText.h"
#include "link/BoardReply.h"

namespace
{
const QChar Quote = QLatin1Char('"');
} // namespace

QStringList BoardInfoAnswer::rows(const QString &received)
{
    const QString answer = BoardReply::shown(received);
    const int n = AnswerText::fieldCount(answer);
    QStringList values;
    // With 11 fields n - Rows is 2, so row 0 takes field 2 and row 8 takes field 10. With 7
    // fields, rows 0 and 1 ask for fields -2 and -1.
    for (int row = 0; row < Rows; ++row)
        values << AnswerText::field(answer, n - Rows + row);
    return values;
}

QString BoardInfoAnswer::clockLine(const QDateTime &now)
{
    const QDate date = now.date();
    const QTime time = now.time();
    return QStringLiteral("date$ = ") + Quote + QString::number(date.day()) + QLatin1Char('-') +
           QString::number(date.month()) + QLatin1Char('-') + QString::number(date.year()) + Quote +
           QStringLiteral(" : ") + QStringLiteral("time$ = ") + Quote +
           QString::number(time.hour()) + QLatin1Char(':') + QString::number(time.minute()) +
           QLatin1Char(':') + QString::number(time.second()) + Quote;
}
