#include "PlainTerminal.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr unsigned char BEL = 7;
constexpr unsigned char CAN = 24;
constexpr unsigned char SUB = 26;
constexpr unsigned char ESC = 27;
constexpr unsigned char DEL = 127;

// ESC and the byte that begins a string: OSC, DCS, SOS, PM, APC.
bool isString(const QByteArray &sequence)
{
    return sequence.size() >= 2 && QByteArrayView("]PX^_").contains(sequence.at(1));
}
} // namespace

PlainTerminal::PlainTerminal(const QString &before)
    : m_lines(before.split(QLatin1Char('\n'))), m_column(m_lines.last().size())
{
}

void PlainTerminal::feed(const QByteArray &bytes)
{
    for (const char c : bytes)
        feed(c);
}

void PlainTerminal::feed(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (m_sequence.isEmpty()) {
        if (byte == ESC)
            m_sequence = QByteArray(1, char(ESC));
        else
            act(byte);
        return;
    }
    if (isString(m_sequence)) {
        if (!m_stringEscape) {
            if (byte == BEL || byte == CAN || byte == SUB) {
                m_sequence.clear();
            } else if (byte == ESC) {
                m_stringEscape = true;
            } else if (byte == '\r' || byte == '\n') {
                m_sequence.clear();
                act(byte);
            }
            return;
        }
        m_stringEscape = false;
        if (byte == '\\') {
            m_sequence.clear();
            return;
        }
        m_sequence = QByteArray(1, char(ESC)); // which begins a sequence of its own
    }
    if (byte >= 0x80) {
        m_sequence.clear();
        act(byte);
    } else if (byte == CAN || byte == SUB) {
        m_sequence.clear();
    } else if (byte == ESC) {
        m_sequence = QByteArray(1, char(ESC));
    } else if (byte < 0x20) {
        act(byte);
    } else if (byte != DEL) {
        m_sequence += c;
        const char kind = m_sequence.at(1);
        bool complete = false;
        if (m_sequence.size() == 2)
            complete = byte >= 0x30 && byte != '[' && !isString(m_sequence);
        else if (kind == '[')
            complete = byte >= 0x40;
        else
            complete = byte >= 0x30; // after intermediates
        if (complete)
            sequenceEnded();
    }
}

void PlainTerminal::sequenceEnded()
{
    const QByteArray sequence = std::exchange(m_sequence, QByteArray());
    if (sequence.at(1) != '[')
        return;
    const char final = sequence.back();
    QByteArray count = sequence.mid(2, sequence.size() - 3);
    if (!std::all_of(count.cbegin(), count.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    while (count.startsWith('0'))
        count.remove(0, 1);
    const int n = count.size() > 4 ? 9999 : count.toInt(); // empty: 0
    QString &text = line();
    switch (final) {
    case 'C':
        m_column += std::max(1, n);
        if (m_column > text.size())
            text += QString(m_column - text.size(), QLatin1Char(' '));
        break;
    case 'D':
        m_column = std::max<qsizetype>(0, m_column - std::max(1, n));
        break;
    case 'K':
        if (n == 0) {
            text.truncate(m_column);
        } else if (n == 1) {
            for (qsizetype i = 0; i <= m_column && i < text.size(); ++i)
                text[i] = QLatin1Char(' ');
        } else if (n == 2) {
            text = QString(m_column, QLatin1Char(' '));
        }
        break;
    default:
        break;
    }
    trim();
}

void PlainTerminal::act(unsigned char byte)
{
    switch (byte) {
    case '\b':
        m_column = std::max<qsizetype>(0, m_column - 1);
        break;
    case '\t':
        m_column = (m_column / 8 + 1) * 8;
        if (m_column > line().size())
            line() += QString(m_column - line().size(), QLatin1Char(' '));
        break;
    case '\r':
        m_column = 0;
        break;
    case '\n':
    case '\v':
    case '\f':
        m_lines.append(QString());
        m_column = 0;
        break;
    default:
        if (byte >= 0x20 && byte != DEL)
            put(QChar(byte));
        break;
    }
    trim();
}

void PlainTerminal::put(QChar c)
{
    QString &text = line();
    if (m_column < text.size())
        text[m_column] = c;
    else
        text += c;
    ++m_column;
}

void PlainTerminal::trim()
{
    QString &text = line();
    while (text.size() > m_column && text.endsWith(QLatin1Char(' ')))
        text.chop(1);
}

void PlainTerminal::clear()
{
    m_lines = QStringList{QString()};
    m_column = 0;
}

QString PlainTerminal::text() const
{
    return m_lines.join(QLatin1Char('\n')).replace(QChar(0xA0), QLatin1Char(' '));
}
