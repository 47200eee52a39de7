/*
 * Cuts fields and numbers out of received text; a missing field comes back as an empty string and
 * an unreadable number as 0. The voltmeter chains two of the functions: it takes field 2, the line
 * after the echo, and passes it to basicVal.
 */
#include "link/AnswerText.h"

#include <QVector>

QString AnswerText::field(const QString &text, int k)
{
    if (k < 1)
        return QString();
    int start = 0;
    for (int i = 1; i < k; ++i) {
        const int lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0)
            return QString();
        start = lf + 1;
    }
    const int end = text.indexOf(QLatin1Char('\n'), start);
    // The last field has no line feed after it and runs to the end of the text; a text that ends
    // in a line feed has an empty last field.
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

int AnswerText::fieldCount(const QString &text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

QString AnswerText::withoutPrompt(const QString &text)
{
    QString result = text;
    result.chop(3);
    return result;
}

double AnswerText::basicVal(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        number += text.at(i++);
    bool digits = false;
    // isDigit also accepts the digits of other scripts, so the second test keeps to 0 to 9.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        number += text.at(i++);
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        number += text.at(i++);
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            number += text.at(i++);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        // The exponent is read ahead with its own index and added only if it has a digit, so "5e"
        // and "5e+" are both 5.
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exponent += text.at(j++);
        bool expDigits = false;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            exponent += text.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number too large for a double, such as 1e999, fails the conversion and gives 0.
    return ok ? value : 0.0;
}

QString AnswerText::mid(const QString &text, int position, int count)
{
    if (count <= 0 || position < 0 || position >= text.size())
        return QString();
    return text.mid(position, count);
}
