#include "link/ReceivePane.h"

#include "link/DebugWindow.h"
#include "link/ReceivedBytes.h"
#include "link/UpdatePacer.h"
#include "ui/DisplayLines.h"
#include "ui/PaneView.h"

#include <QEvent>

#include <algorithm>
#include <functional>

namespace
{
// Display lines between two marks: finding a line walks at most this many from a mark.
constexpr int MarkLines = 64;
// Sixteen byte values to a line of the hex pane, as in a dump.
constexpr int HexEntriesPerLine = 16;

char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// Whether `text` holds `s`, as QLatin1String::contains() tells, without its copy of the text
// in UTF-16 first. The toolkit folds no Latin-1 character but the ASCII letters onto an ASCII
// one, so for an ASCII `s` folding the ASCII letters alone finds the same.
bool holds(QLatin1String text, QLatin1String s, Qt::CaseSensitivity cs)
{
    const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (cs == Qt::CaseSensitive) {
        const std::boyer_moore_horspool_searcher exact(s.begin(), s.end());
        return std::search(text.begin(), text.end(), exact) != text.end();
    }
    if (!std::all_of(s.begin(), s.end(), ascii))
        return text.contains(s, cs);
    struct Hash {
        size_t operator()(char c) const { return static_cast<unsigned char>(asciiFolded(c)); }
    };
    struct Equal {
        bool operator()(char a, char b) const { return asciiFolded(a) == asciiFolded(b); }
    };
    const std::boyer_moore_horspool_searcher folded(s.begin(), s.end(), Hash(), Equal());
    return std::search(text.begin(), text.end(), folded) != text.end();
}

} // namespace

ReceivePane::ReceivePane(Kind kind, ReceivedBytes &bytes, PaneView *view, QObject *parent)
    : QObject(parent), m_kind(kind), m_bytes(bytes), m_view(view),
      m_pacer(new UpdatePacer([this] { pacedFlush(); }, this)), m_start(bytes.end()),
      m_wideBefore(bytes.wideCount()), m_breakEvery(kind == Hex ? HexEntriesPerLine : 0)
{
    m_bytes.addReader(&m_start);
    restart();
    m_view->setSource(this);
    m_view->installEventFilter(this);
}

qint64 ReceivePane::unitCount() const
{
    return m_own.size() + (m_bytes.end() - m_start);
}

// `out` needs room for three characters, the longest hex entry. Own text is passed through
// unchanged even on the hex pane, where it already consists of written-out entries.
int ReceivePane::unitCharacters(qint64 unit, char *out) const
{
    if (unit < m_own.size()) {
        out[0] = m_own.at(unit);
        return 1;
    }
    const char byte = m_bytes.at(m_start + unit - m_own.size());
    if (m_kind == Hex)
        return DebugWindow::hexEntry(static_cast<unsigned char>(byte), out);
    out[0] = byte;
    return 1;
}

ReceivePane::Step ReceivePane::advance(Walk &walk, QString *shown) const
{
    // The display lines' breaks: a CR and an LF end a line each, a long run is
    // continued on a new line, and on the hex pane every sixteenth blank ends a line.
    if (walk.unit >= unitCount())
        return Step::End;
    char chars[3];
    const int n = unitCharacters(walk.unit, chars);
    const char c = chars[walk.sub];
    bool lineEnd = c == '\n' || c == '\r';
    // A soft break consumes nothing: unit and position stay, and the same character opens the next
    // line. It is tested only when a further character is there, so a run of exactly
    // SoftBreakChars followed by LF gives one line, not an extra empty one.
    if (!lineEnd && walk.run >= DisplayLines::SoftBreakChars) {
        walk.run = 0;
        walk.blanks = 0;
        return Step::LineEnd;
    }
    if (!lineEnd && m_breakEvery > 0 && c == ' ')
        lineEnd = ++walk.blanks == m_breakEvery;
    if (++walk.sub == n) {
        walk.sub = 0;
        ++walk.unit;
    }
    ++walk.position;
    if (lineEnd) {
        walk.run = 0;
        walk.blanks = 0;
        return Step::LineEnd;
    }
    if (shown)
        shown->append(QLatin1Char(c));
    ++walk.run;
    return Step::Character;
}

void ReceivePane::restart()
{
    m_marks.clear();
    m_marks.append(Walk());
    m_indexed = Walk();
    m_lines = 0;
    m_nextAfter = -1;
}

void ReceivePane::lineEnded()
{
    if (++m_lines % MarkLines == 0)
        m_marks.append(m_indexed);
}

void ReceivePane::index()
{
    // The own text character by character; the received bytes, the bulk, in a tight loop.
    while (m_indexed.unit < m_own.size() || m_indexed.sub != 0) {
        const Step step = advance(m_indexed, nullptr);
        if (step == Step::End)
            return;
        if (step == Step::LineEnd)
            lineEnded();
    }
    // From here on whole units are left, so each byte is one unit. This loop repeats the rules of
    // advance() for speed; if the two disagree, marks and counts no longer fit the lines that
    // line() reads.
    const QByteArrayView bytes = m_bytes.from(m_start + m_indexed.unit - m_own.size());
    Walk &w = m_indexed;
    for (const char c : bytes) {
        if (m_kind == Text) {
            if (c == '\n' || c == '\r') {
                ++w.unit;
                ++w.position;
                w.run = 0;
                lineEnded();
                continue;
            }
            if (w.run >= DisplayLines::SoftBreakChars) {
                w.run = 0;
                lineEnded();
            }
            ++w.unit;
            ++w.position;
            ++w.run;
            continue;
        }
        // A hex entry: one or two digits and a blank, which ends the line when it is the
        // sixteenth; its digits never reach a soft break unless an edited line came before.
        if (w.run + 3 >= DisplayLines::SoftBreakChars) {
            // A soft break may fall inside this entry, so it is stepped through until the unit
            // changes; a break takes a step of its own without moving on.
            for (const qint64 unit = w.unit; w.unit == unit;) {
                if (advance(w, nullptr) == Step::LineEnd)
                    lineEnded();
            }
            continue;
        }
        const int digits = static_cast<unsigned char>(c) >= 16 ? 2 : 1;
        ++w.unit;
        w.position += digits + 1;
        w.run += digits;
        if (++w.blanks == m_breakEvery) {
            w.run = 0;
            w.blanks = 0;
            lineEnded();
        } else {
            ++w.run;
        }
    }
}

qint64 ReceivePane::lineCount()
{
    index();
    // The line still open at the end counts too, so an empty text has one line.
    return m_lines + 1;
}

LineSource::Line ReceivePane::line(qint64 index)
{
    this->index();
    index = std::clamp<qint64>(index, 0, m_lines);
    Walk walk;
    if (m_nextAfter >= 0 && index == m_nextAfter + 1) {
        walk = m_next;
    } else {
        walk = m_marks.at(index / MarkLines);
        for (qint64 skip = index % MarkLines; skip > 0;) {
            if (advance(walk, nullptr) == Step::LineEnd)
                --skip;
        }
    }
    Line result;
    result.start = walk.position;
    Step step;
    do {
        step = advance(walk, &result.text);
    } while (step == Step::Character);
    result.next = walk.position;
    // The last line has no successor yet and may still grow, so nothing is saved for it.
    if (step == Step::LineEnd) {
        m_next = walk;
        m_nextAfter = index;
    }
    return result;
}

qint64 ReceivePane::lineAt(qint64 position)
{
    index();
    // Finds the last mark at or before the position. The first mark is at 0, so one exists for
    // every position from 0 up.
    const auto mark = std::upper_bound(m_marks.cbegin(), m_marks.cend(), position,
                                       [](qint64 p, const Walk &w) { return p < w.position; });
    qint64 line = qint64(mark - m_marks.cbegin() - 1) * MarkLines;
    Walk walk = *(mark - 1);
    for (;;) {
        const Step step = advance(walk, nullptr);
        if (step == Step::End || (step == Step::LineEnd && walk.position > position))
            return line;
        if (step == Step::LineEnd)
            ++line;
    }
}

qint64 ReceivePane::size() const
{
    // Kept, not counted: this is asked on every update of the widget.
    const qint64 received = m_bytes.end() - m_start;
    if (m_kind == Text)
        return m_own.size() + received;
    return m_own.size() + 2 * received + (m_bytes.wideCount() - m_wideBefore);
}

QByteArray ReceivePane::latin1Text() const
{
    const QByteArrayView received = m_bytes.from(m_start);
    QByteArray text = m_own;
    if (m_kind == Text)
        return text.append(received);
    text.reserve(m_own.size() + 3 * received.size());
    char entry[3];
    for (const char c : received)
        text.append(entry, DebugWindow::hexEntry(static_cast<unsigned char>(c), entry));
    return text;
}

QString ReceivePane::text() const
{
    return QString::fromLatin1(latin1Text());
}

QString ReceivePane::textFrom(qint64 from) const
{
    from = qMax<qint64>(from, 0);
    if (m_kind == Hex)
        return text().mid(from);
    const qint64 own = m_own.size();
    const QByteArrayView received = m_bytes.from(m_start);
    if (from < own)
        return QString::fromLatin1(m_own.mid(from)) + QString::fromLatin1(received);
    if (from - own >= received.size())
        return QString();
    return QString::fromLatin1(received.sliced(from - own));
}

int ReceivePane::lastCharacter() const
{
    const qint64 units = unitCount();
    if (units == 0)
        return -1;
    char chars[3];
    const int n = unitCharacters(units - 1, chars);
    // Unsigned, so that byte 0xFF gives 255 and not the -1 of an empty text.
    return static_cast<unsigned char>(chars[n - 1]);
}

bool ReceivePane::endsWith(QLatin1String s, Qt::CaseSensitivity cs) const
{
    // The last characters only, however long the text.
    QByteArray end;
    char chars[3];
    for (qint64 unit = unitCount() - 1; unit >= 0 && end.size() < s.size(); --unit)
        end.prepend(chars, unitCharacters(unit, chars));
    return QLatin1String(end).endsWith(s, cs);
}

bool ReceivePane::contains(QLatin1String s, Qt::CaseSensitivity cs, qint64 from) const
{
    from = std::clamp<qint64>(from, 0, size());
    if (s.isEmpty())
        return true;
    if (m_kind == Hex)
        return QLatin1String(latin1Text()).sliced(from).contains(s, cs);
    const QByteArrayView received = m_bytes.from(m_start);
    const qint64 ownFrom = std::min<qint64>(from, m_own.size());
    const QLatin1String own = QLatin1String(m_own).sliced(ownFrom);
    const qint64 receivedFrom = from - ownFrom;
    const QLatin1String rest(received.data() + receivedFrom, received.size() - receivedFrom);
    if (holds(own, s, cs) || holds(rest, s, cs))
        return true;
    // Where the own text meets the received bytes.
    const qint64 reach = s.size() - 1;
    const QByteArray seam = QByteArray(own.right(reach).data(), std::min(reach, own.size()))
                                .append(rest.data(), std::min(reach, rest.size()));
    return holds(QLatin1String(seam), s, cs);
}

void ReceivePane::setText(const QString &text)
{
    startAfresh(text.toLatin1());
    emit rewritten(0);
}

void ReceivePane::replace(qint64 from, qint64 to, const QString &text)
{
    // What the user sees becomes the text: the edit is made on the whole of it.
    QByteArray whole = latin1Text();
    from = std::clamp<qint64>(from, 0, whole.size());
    to = std::clamp<qint64>(to, from, whole.size());
    whole.replace(from, to - from, text.toLatin1());
    startAfresh(whole);
    emit rewritten(from);
}

void ReceivePane::startAfresh(const QByteArray &own)
{
    m_own = own;
    m_start = m_bytes.end();
    m_wideBefore = m_bytes.wideCount();
    m_bytes.release();
    restart();
    changed(true);
}

void ReceivePane::changed(bool anywhere)
{
    m_pending = true;
    // Stays set until the next flush, so bytes added after an edit cannot hide that earlier text
    // changed.
    m_anywhere = m_anywhere || anywhere;
    // A hidden pane is caught up when it is shown.
    if (m_view->isVisible())
        m_pacer->request();
}

void ReceivePane::flush()
{
    if (!m_pending)
        return;
    m_view->refresh(m_anywhere);
    m_pending = false;
    m_anywhere = false;
    m_pacer->served();
}

void ReceivePane::pacedFlush()
{
    // The view may have been hidden since the request; the change then stays pending until its
    // Show event asks again.
    if (m_view->isVisible())
        flush();
}

bool ReceivePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && m_pending)
        m_pacer->request();
    return QObject::eventFilter(watched, event);
}
