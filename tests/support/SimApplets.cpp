/*
 * Answers lines sent to the simulated board that its own statements do not cover. The board hands
 * a line to run(), which tries a pending LINE INPUT, numbered program lines, RUN, SPI and pin
 * readings, and then passes it to comLine() for the serial ports. A returned list is printed as
 * the answer, an empty list means handled with nothing to print, and nullopt leaves the line to
 * the board. Tests prepare the state beforehand and look afterwards at what was recorded.
 */
#include "SimApplets.h"

#include "SimBoard.h"

#include <QRegularExpression>

#include <algorithm>

namespace
{

QRegularExpression pattern(const QString &re)
{
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption);
}

int lineNumber(const QString &programLine)
{
    return programLine.section(QLatin1Char(' '), 0, 0).toInt();
}

} // namespace

SimApplets::SimApplets(SimBoard &board) : m_board(board)
{
    // The lambda captures this object, so the board must not run a line through it once the object
    // is gone.
    m_board.answerWith([this](const QString &line) { return run(line); });
}

void SimApplets::queueReadings(int pin, const QStringList &readings)
{
    m_readings[pin] += readings;
}

int SimApplets::feedCom(int n, const QByteArray &bytes)
{
    ComPort &p = port(n);
    if (!p.open)
        return 0;
    // With a buffer of 256 and 250 bytes waiting, feeding 10 bytes keeps the first 6 and loses the
    // rest.
    const int room = qMax(0, p.bufferSize - int(p.waiting.size()));
    const QByteArray kept = bytes.left(room);
    p.waiting += kept;
    return int(kept.size());
}

std::optional<QString> SimApplets::stringValue(const QString &expression)
{
    static const QRegularExpression chr = pattern(QStringLiteral(R"(^CHR\$\(\s*(\d+)\s*\))"));
    QString value;
    int i = 0;
    const int n = expression.size();
    const auto skipBlanks = [&] {
        while (i < n && expression.at(i) == QLatin1Char(' '))
            ++i;
    };
    // Each round takes one term and then needs either the end or a "+". For "AB" + CHR$(13) the
    // first round adds AB and steps over the plus, and the second adds the CR and ends. An empty
    // expression, a missing closing quote or a "+" with nothing after it gives nullopt.
    for (;;) {
        skipBlanks();
        if (i < n && expression.at(i) == QLatin1Char('"')) {
            const int end = expression.indexOf(QLatin1Char('"'), i + 1);
            if (end < 0)
                return std::nullopt;
            value += expression.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const auto m = chr.match(expression.mid(i));
            if (!m.hasMatch())
                return std::nullopt;
            value += QChar(m.captured(1).toInt());
            i += int(m.capturedLength());
        }
        skipBlanks();
        if (i == n)
            return value;
        if (expression.at(i) != QLatin1Char('+'))
            return std::nullopt;
        ++i;
    }
}

std::optional<QStringList> SimApplets::run(const QString &line)
{
    // This comes before the patterns, so the awaited input is taken as it stands, even if it looks
    // like a numbered line or a command.
    if (m_awaitingInput) {
        m_awaitingInput = false;
        m_inputLines << line;
        return QStringList();
    }

    static const QRegularExpression numbered(QStringLiteral(R"(^(\d+)(\s.*)?$)"));
    if (const auto m = numbered.match(line); m.hasMatch()) {
        // Entered in command mode, a numbered line takes its place in the program.
        QStringList program = m_board.program();
        const int number = m.captured(1).toInt();
        // Lines with the same number go first, so that entering a number again replaces the line
        // instead of doubling it.
        program.erase(std::remove_if(program.begin(), program.end(),
                                     [&](const QString &l) { return lineNumber(l) == number; }),
                      program.end());
        // The new line goes before the first higher number, or at the end: 20 entered into 10 and
        // 30 lands between them. This keeps an ordered program in order.
        auto at = std::find_if(program.begin(), program.end(),
                               [&](const QString &l) { return lineNumber(l) > number; });
        program.insert(at, line);
        m_board.setProgram(program);
        return QStringList();
    }

    if (line.trimmed().compare(QLatin1String("RUN"), Qt::CaseInsensitive) == 0) {
        // The program is not executed. Its text is only searched for LINE INPUT, and if that is
        // found the next line counts as the input.
        for (const QString &programLine : m_board.program()) {
            if (programLine.contains(QLatin1String("LINE INPUT"), Qt::CaseInsensitive)) {
                m_awaitingInput = true;
                return QStringList();
            }
        }
        return std::nullopt;
    }

    static const QRegularExpression spi =
        pattern(QStringLiteral(R"(PRINT\s+Hex\$\(SPI\(([^()]*)\)\)\s*$)"));
    if (const auto m = spi.match(line); m.hasMatch()) {
        const QStringList args = m.captured(1).split(QLatin1Char(','));
        // Six arguments are needed, in the order of the SpiExchange fields. They are kept as text,
        // not evaluated, and a wrong number records no exchange.
        if (args.size() != 6)
            return QStringList{syntaxError()};
        m_exchanges.append({args.at(0).trimmed(), args.at(1).trimmed(), args.at(2).trimmed(),
                            args.at(3).trimmed(), args.at(4).trimmed(), args.at(5).trimmed()});
        // The hexadecimal number has no leading zero: 10 is printed as "A".
        return m_spiPreamble + QStringList{QString::number(m_miso, 16).toUpper()};
    }

    static const QRegularExpression readPin = pattern(QStringLiteral(R"(^PRINT PIN\((\d+)\)$)"));
    if (const auto m = readPin.match(line); m.hasMatch()) {
        QStringList &queue = m_readings[m.captured(1).toInt()];
        if (!queue.isEmpty())
            return QStringList{queue.takeFirst()};
        // With the queue used up the board answers from its own pin value.
        return std::nullopt;
    }

    return comLine(line);
}

std::optional<QStringList> SimApplets::comLine(const QString &line)
{
    // The raw string needs the delimiter "re" because the pattern itself contains a parenthesis
    // followed by a quote, which would end a plain one.
    static const QRegularExpression open =
        pattern(QStringLiteral(R"re(^OPEN\s+"COM([12]):([^"]*)"\s+AS\s+#([12])$)re"));
    static const QRegularExpression close = pattern(QStringLiteral(R"(^CLOSE\s+#([12])$)"));
    static const QRegularExpression print = pattern(QStringLiteral(R"(^PRINT\s+#([12])\s*,(.*)$)"));
    static const QRegularExpression get =
        pattern(QStringLiteral(R"(^IF LOC\(#([12])\) > 0 THEN PRINT INPUT\$\(LOC\(#\1\), #\1\)$)"));
    // LOF of a serial port is the room left in its output buffer, so the test is true whenever
    // the port is open, and INPUT$ gives an empty text when nothing is waiting.
    static const QRegularExpression click =
        pattern(QStringLiteral(R"(^IF LOF\(#([12])\) > 0 THEN PRINT INPUT\$\(1, #\1\)$)"));

    if (const auto m = open.match(line); m.hasMatch()) {
        // Port and file number must agree, so COM1 can only be #1. The other statements rely on
        // this when they find the port by its file number.
        if (m.captured(1) != m.captured(3))
            return QStringList{syntaxError()};
        ComPort &p = port(m.captured(1).toInt());
        if (p.open)
            return QStringList{QStringLiteral("Error: File number already open")};
        const QStringList settings = m.captured(2).split(QLatin1Char(','));
        bool baudOk = false;
        bool bufferOk = false;
        // A missing field reads as empty text and fails the conversion, so both baud rate and
        // buffer size are required. Further fields are not checked but stay in `settings`.
        settings.value(0).trimmed().toInt(&baudOk);
        const int bufferSize = settings.value(1).trimmed().toInt(&bufferOk);
        if (!baudOk || !bufferOk || bufferSize <= 0)
            return QStringList{syntaxError()};
        p.open = true;
        p.settings = m.captured(2);
        p.bufferSize = bufferSize;
        // Unread bytes of an earlier opening are dropped, while `transmitted` keeps growing across
        // openings.
        p.waiting.clear();
        return QStringList();
    }
    if (const auto m = close.match(line); m.hasMatch()) {
        ComPort &p = port(m.captured(1).toInt());
        if (!p.open)
            return QStringList{notOpenError()};
        p.open = false;
        p.waiting.clear();
        return QStringList();
    }
    if (const auto m = print.match(line); m.hasMatch()) {
        ComPort &p = port(m.captured(1).toInt());
        const std::optional<QString> text = stringValue(m.captured(2));
        // The expression is checked before the port, so a bad one gives the syntax error even when
        // the port is closed.
        if (!text)
            return QStringList{syntaxError()};
        if (!p.open)
            return QStringList{notOpenError()};
        p.transmitted += text->toLatin1() + "\r\n";
        return QStringList();
    }
    if (const auto m = get.match(line); m.hasMatch()) {
        ComPort &p = port(m.captured(1).toInt());
        if (!p.open)
            return QStringList{notOpenError()};
        // The condition in the statement is false here, so not even an empty line is printed.
        if (p.waiting.isEmpty())
            return QStringList();
        const QString bytes = QString::fromLatin1(p.waiting);
        p.waiting.clear();
        return QStringList{bytes};
    }
    if (const auto m = click.match(line); m.hasMatch()) {
        ComPort &p = port(m.captured(1).toInt());
        if (!p.open)
            return QStringList{notOpenError()};
        // Takes one byte and leaves the others for the next call. With nothing waiting the answer
        // is still one line, an empty one.
        const QString byte = QString::fromLatin1(p.waiting.left(1));
        p.waiting.remove(0, 1);
        return QStringList{byte};
    }
    return std::nullopt;
}
