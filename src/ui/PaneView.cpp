/*
 * Shows a LineSource's text one display line at a time and lets the user select it and, unless
 * read-only, edit it. The scroll bar's value is the index of the top line; laid() measures lines
 * as they are needed and caches them in m_laid. paintEvent() records in m_rows where each row
 * landed, which mouse hits and partial repaints read later. The caret and the anchor are positions
 * in the text, equal when nothing is selected. insert() passes an edit to the source and then
 * refreshes; a source that changes by other means needs a refresh() too, or old layouts stay in
 * use.
 */
#include "ui/PaneView.h"

#include "ui/QuietScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace
{
// Between the frame and the text, as a text document leaves it.
constexpr int Margin = 4;

// Decides where Ctrl moves stop and what a double click selects: foo_1 is one word, while foo-1 is
// two.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A key that edits rather than moves, selects or copies.
bool changesText(const QKeyEvent *event)
{
    // Keys not listed count as edits, even those that change nothing, such as Escape, so a
    // read-only view ignores them and leaves them to its parent.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return false;
    default:
        return true;
    }
}
} // namespace

PaneView::PaneView(QWidget *parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent() draws no background of its own; this fill clears what was there before.
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical, this));
    // Kept on so that the width left for the text, and with it the wrapping, does not depend on
    // how many lines there are.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The bar counts lines, not pixels: one step is one line, whatever its height.
    verticalScrollBar()->setSingleStep(1);
    m_mono.setFont(font());
}

// The view reads through this bare pointer at every paint and key, so the source must live as long
// as it is set here. The full refresh is needed because cached layouts are filed by line index,
// which now means another text.
void PaneView::setSource(LineSource *source)
{
    m_source = source;
    refresh(true);
}

// At least 1, so that a viewport narrower than its two margins still gives the layouts a width to
// wrap at.
int PaneView::textWidth() const
{
    return std::max(1, viewport()->width() - 2 * Margin);
}

// Returns a line with its height, fetched and measured on first use. The reference points into
// m_laid, so it holds only until the hash next changes, which a call for another line can do.
const PaneView::Laid &PaneView::laid(qint64 index)
{
    auto found = m_laid.find(index);
    if (found != m_laid.end())
        return *found;
    Laid laid;
    laid.line = m_source->line(index);
    qreal height = 0;
    // A line that m_mono takes gets no QTextLayout here; layoutOf() makes one later if the caret,
    // a selection or a mouse hit needs it.
    if (m_mono.takes(laid.line.text, textWidth()))
        height = m_mono.lineHeight();
    else
        height = layOut(laid);
    // Rows sit on whole pixels: a height of 15.2 becomes 16. The font's line spacing is the least
    // a row can have.
    laid.height = std::max(int(std::ceil(height)), fontMetrics().lineSpacing());
    return *m_laid.insert(index, laid);
}

// Wraps the line to the text width, at words where possible and inside a word where not, since
// there is no horizontal scrolling. Each wrapped line is placed below the one before, and the sum
// of their heights is returned.
qreal PaneView::layOut(const Laid &laid) const
{
    laid.layout = std::make_shared<QTextLayout>(laid.line.text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    qreal height = 0;
    laid.layout->beginLayout();
    for (QTextLine line = laid.layout->createLine(); line.isValid();
         line = laid.layout->createLine()) {
        line.setLineWidth(textWidth());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    laid.layout->endLayout();
    return height;
}

// The row's height stays as laid() set it: m_mono takes a line only where a layout gives the same
// height. Once made, the layout also draws the line in later paints.
QTextLayout &PaneView::layoutOf(const Laid &laid) const
{
    if (!laid.layout)
        layOut(laid);
    return *laid.layout;
}

qint64 PaneView::lastTop()
{
    // The top line that shows the last line at the bottom.
    if (!m_source)
        return 0;
    const int room = viewport()->height() - 2 * Margin;
    int height = 0;
    // Adds up heights from the end, so only about a screenful is measured however long the text
    // is. With room for 100 pixels and rows of 30, the fourth row makes 120, and the third from
    // the end is the top. A last line taller than the room is itself the top.
    for (qint64 i = m_lines - 1; i >= 0; --i) {
        height += laid(i).height;
        if (height > room)
            return std::min(i + 1, m_lines - 1);
    }
    return 0;
}

void PaneView::updateRange()
{
    // Counted before lastTop() is called, which walks back from m_lines.
    m_lines = m_source ? m_source->lineCount() : 1;
    QScrollBar *bar = verticalScrollBar();
    // The bar holds an int while line indexes are 64-bit, hence the cap.
    bar->setRange(0, int(std::min<qint64>(lastTop(), INT_MAX)));
    // A page leaves one line of the old screen in view: 320 pixels at a spacing of 16 give 19
    // lines.
    bar->setPageStep(std::max(1, viewport()->height() / fontMetrics().lineSpacing() - 1));
}

void PaneView::refresh(bool anywhere)
{
    // Grown at its end: only the last line can have changed, the lines after it are new.
    refreshFrom(anywhere ? 0 : m_lines - 1);
}

void PaneView::refreshFrom(qint64 line)
{
    if (!m_source)
        return;
    QScrollBar *bar = verticalScrollBar();
    // Read before the range changes: once the maximum has grown, a view that was following the end
    // would no longer look as if it were there.
    const bool atEnd = bar->value() == bar->maximum();
    if (line <= 0) {
        dropLayouts();
    } else {
        for (auto it = m_laid.begin(); it != m_laid.end();)
            it = it.key() >= line ? m_laid.erase(it) : std::next(it);
    }
    const qint64 size = m_source->size();
    // A text that shrank may have left the caret or the anchor past its end.
    m_caret = std::min(m_caret, size);
    m_anchor = std::min(m_anchor, size);
    const int top = bar->value();
    updateRange();
    if (atEnd)
        bar->setValue(bar->maximum());
    // A view that scrolled is painted again whole; one that stays put only from the first line
    // that changed on.
    if (line <= 0 || bar->value() != top)
        viewport()->update();
    else
        updateRows(line, m_lines);
}

// Repaints the band from row `first` to row `last`, both line indexes, using the places in m_rows.
// That holds only while the view has not scrolled since the last paint; callers check this first.
// Without rows, or with a start above the first one, everything is repainted.
void PaneView::updateRows(qint64 first, qint64 last)
{
    // Where the last paint put the rows; rows after the last one painted start where it ended.
    const int width = viewport()->width();
    const int height = viewport()->height();
    if (m_rows.isEmpty() || first < m_rows.first().index) {
        viewport()->update();
        return;
    }
    int top = -1;
    int bottom = m_rows.last().bottom;
    for (const Row &row : m_rows) {
        if (row.index == first)
            top = row.top;
        if (row.index == last)
            bottom = row.bottom;
    }
    if (top < 0)
        top = first > m_rows.last().index ? m_rows.last().bottom : 0;
    // From the last painted row on, the band runs to the bottom edge, as lines may have been added
    // or removed there.
    if (last >= m_rows.last().index)
        bottom = height;
    if (bottom > top)
        viewport()->update(0, top, width, bottom - top);
}

void PaneView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    viewport()->setCursor(readOnly ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// Wrapping depends on the width, so all lines are measured again. Whether the view stood at the
// end is read first, because the new range would hide it.
void PaneView::resizeEvent(QResizeEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QAbstractScrollArea::resizeEvent(event);
    dropLayouts();
    updateRange();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void PaneView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The font goes to m_mono before updateRange(), which measures lines with it.
        m_mono.setFont(font());
        dropLayouts();
        updateRange();
    }
}

// The bar moves by lines of differing heights, so its steps are no pixel distance to shift the
// picture by; the view is painted anew from its new top line.
void PaneView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void PaneView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    m_rows.clear();
    if (!m_source)
        return;
    const qint64 from = std::min(m_anchor, m_caret);
    const qint64 to = std::max(m_anchor, m_caret);
    // The selection shows only while the widget has the focus, as in the other text areas.
    const bool selecting = from != to && hasFocus();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    int y = Margin;
    for (qint64 i = verticalScrollBar()->value(); i < m_lines && y < viewport()->height(); ++i) {
        const Laid &l = laid(i);
        // Every row in view is recorded, even one not drawn this time, because positionAt() and
        // updateRows() need the whole screen.
        m_rows.append({i, y, y + l.height});
        y += l.height;
        // Only the rows that need it are drawn again.
        if (!event->region().intersects(QRect(0, m_rows.last().top, viewport()->width(), l.height)))
            continue;
        const int top = m_rows.last().top;
        const qint64 length = l.line.text.size();
        QVector<QTextLayout::FormatRange> ranges;
        if (selecting) {
            // The part of the selection inside this line, counted from its start. For a line at
            // 100 with 20 characters and a selection from 90 to 105, this gives 0 to 5; a line
            // outside the selection gives end <= start and no range.
            const qint64 start = std::max(from, l.line.start) - l.line.start;
            const qint64 end = std::min(to, l.line.start + length) - l.line.start;
            if (end > start)
                ranges.append({int(start), int(end - start), selected});
        }
        // Where the next line starts, the caret is on the next line.
        const bool caretHere =
            hasFocus() && m_caret >= l.line.start && (m_caret < l.line.next || i == m_lines - 1);
        // m_mono draws plain text alone, so a caret or a selection needs the layout. A line
        // without a layout is one that m_mono took, which is why it may be drawn this way.
        if (!l.layout && ranges.isEmpty() && !caretHere) {
            m_mono.draw(painter, QPointF(Margin, top), l.line.text);
            continue;
        }
        QTextLayout &layout = layoutOf(l);
        layout.draw(&painter, QPointF(Margin, top), ranges);
        if (caretHere)
            layout.drawCursor(&painter, QPointF(Margin, top), int(m_caret - l.line.start));
    }
    // Only the lines on screen keep their layouts.
    if (m_laid.size() > 4 * m_rows.size() + 64) {
        // The slack avoids rebuilding the hash at every scroll: with 30 rows on screen, it is cut
        // back once it holds more than 184 lines.
        QHash<qint64, Laid> kept;
        for (const Row &row : m_rows)
            kept.insert(row.index, m_laid.value(row.index));
        m_laid.swap(kept);
    }
}

// Counts the lines again first, so that the answer holds for the source as it is now, even before
// a refresh.
bool PaneView::endVisible()
{
    if (!m_source)
        return true;
    updateRange();
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

// The caret's place in viewport coordinates, or a null rectangle when its line is not in view.
// Walks down from the top line rather than reading m_rows, so it does not depend on a paint.
QRect PaneView::cursorRect(qint64 position)
{
    if (!m_source)
        return QRect();
    const qint64 target = m_source->lineAt(position);
    int y = Margin;
    for (qint64 i = verticalScrollBar()->value(); i < m_lines && y < viewport()->height(); ++i) {
        const Laid &l = laid(i);
        if (i == target) {
            const int column =
                int(std::clamp<qint64>(position - l.line.start, 0, l.line.text.size()));
            const QTextLine line = layoutOf(l).lineForTextPosition(column);
            if (!line.isValid())
                return QRect(Margin, y, 1, l.height);
            const int x = int(line.cursorToX(column));
            return QRect(Margin + x, y + int(line.y()), 1, int(std::ceil(line.height())));
        }
        y += l.height;
    }
    return QRect();
}

// Goes by the rows of the last paint; before any paint, the start of the top line has to do. A
// point above the first row counts as in it, one below the last row as in the last.
qint64 PaneView::positionAt(const QPoint &point)
{
    if (!m_source)
        return 0;
    if (m_rows.isEmpty())
        return laid(verticalScrollBar()->value()).line.start;
    Row row = m_rows.first();
    for (const Row &r : m_rows) {
        if (point.y() >= r.top)
            row = r;
    }
    const Laid &l = laid(row.index);
    const qreal y = std::clamp<qreal>(point.y() - row.top, 0, l.height - 1);
    int column = 0;
    const QTextLayout &layout = layoutOf(l);
    for (int n = 0; n < layout.lineCount(); ++n) {
        const QTextLine line = layout.lineAt(n);
        // The first wrapped line whose lower edge is below the point, or the last one if none is.
        if (y < line.y() + line.height() || n == layout.lineCount() - 1) {
            column = line.xToCursor(point.x() - Margin);
            break;
        }
    }
    // A point to the right of the text gives the end of the text, never a place past the line end
    // character.
    return l.line.start + std::clamp<qint64>(column, 0, l.line.text.size());
}

void PaneView::setCaretPosition(qint64 position, bool select)
{
    moveCaret(position, select);
}

// Moves the caret and, unless `select` is set, takes the anchor along, which drops the selection.
// Any position may be passed: -1 or one past the size is brought into range, so the key handlers
// need no checks.
void PaneView::moveCaret(qint64 position, bool select)
{
    if (!m_source)
        return;
    const qint64 caret = m_caret;
    const bool selected = hasSelection();
    m_caret = std::clamp<qint64>(position, 0, m_source->size());
    if (!select)
        m_anchor = m_caret;
    // Compared after showCaret(), since a scroll makes the rows of the last paint useless for a
    // partial repaint.
    const int top = verticalScrollBar()->value();
    showCaret();
    if (verticalScrollBar()->value() != top)
        return; // painted again whole
    // The rows from where the caret was to where it is, and a selection's rows.
    qint64 first = m_source->lineAt(std::min(caret, m_caret));
    qint64 last = m_source->lineAt(std::max(caret, m_caret));
    if (selected || hasSelection()) {
        first = std::min(first, m_source->lineAt(m_anchor));
        last = std::max(last, m_source->lineAt(m_anchor));
        if (selected)
            viewport()->update(); // the selection it had may have reached anywhere
    }
    updateRows(first, last);
}

// Scrolls as little as needed: a caret line above the view becomes the top, one below it comes to
// the bottom, and one in view moves nothing. The source must be set, and the range up to date, or
// the bar would cut the new value short.
void PaneView::showCaret()
{
    QScrollBar *bar = verticalScrollBar();
    const qint64 line = m_source->lineAt(m_caret);
    if (line < bar->value()) {
        bar->setValue(int(line));
        return;
    }
    // The top line that shows the caret's line at the bottom.
    const int room = viewport()->height() - 2 * Margin;
    int height = 0;
    qint64 top = line;
    for (; top >= 0; --top) {
        height += laid(top).height;
        if (height > room)
            break;
    }
    // The loop stops one line too high, or at -1 when all fits. A caret line taller than the room
    // becomes the top itself.
    top = std::min(top + 1, line);
    if (top > bar->value())
        bar->setValue(int(top));
}

// Moves by display lines, not by the rows a line wraps to, and keeps the column in characters.
// From column 12 to a line of 5 characters, the caret lands at column 5, and the next move starts
// from there.
qint64 PaneView::lineMove(int lines)
{
    const qint64 at = m_source->lineAt(m_caret);
    const LineSource::Line here = m_source->line(at);
    const qint64 column = m_caret - here.start;
    const qint64 target = std::clamp<qint64>(at + lines, 0, m_source->lineCount() - 1);
    const LineSource::Line there = m_source->line(target);
    return there.start + std::min<qint64>(column, there.text.size());
}

qint64 PaneView::wordMove(int direction)
{
    // To the start of the word before the caret, or past the end of the word after it, as text
    // widgets move with Ctrl; a line's start or end stops the move.
    const LineSource::Line line = m_source->line(m_source->lineAt(m_caret));
    const qint64 length = line.text.size();
    qint64 at = m_caret - line.start;
    const auto wordAt = [&](qint64 i) { return isWordCharacter(line.text.at(i)); };
    // In "ab, cd", a move left from the end skips back to 4, the start of "cd". A move right from
    // 0 passes "ab" and then the comma and blank, and lands at 4 as well.
    if (direction < 0) {
        if (at == 0)
            return m_caret - 1;
        while (at > 0 && !wordAt(at - 1))
            --at;
        while (at > 0 && wordAt(at - 1))
            --at;
    } else {
        if (at >= length)
            return line.next;
        while (at < length && wordAt(at))
            ++at;
        while (at < length && !wordAt(at))
            ++at;
    }
    return line.start + at;
}

// Puts the text in place of the selection, or at the caret when there is none; an empty text with
// a selection deletes it. With nothing to do it returns early, so edited() is not emitted.
void PaneView::insert(const QString &text)
{
    if (!m_source || m_readOnly)
        return;
    const qint64 from = std::min(m_anchor, m_caret);
    const qint64 to = std::max(m_anchor, m_caret);
    if (from == to && text.isEmpty())
        return;
    m_source->replace(from, to, text);
    // Set before the refresh, which limits both to the new size. The refresh is a full one because
    // an edit can shift the index of every line after it, and showCaret() needs the new range.
    m_caret = m_anchor = from + text.size();
    refresh(true);
    showCaret();
    emit edited();
}

// For "ab" and "cd" with one line end between them, positions 1 to 4 give "b", a newline and "c".
// Whatever character ends a line in the source comes out as a newline.
QString PaneView::selectedText()
{
    const qint64 from = std::min(m_anchor, m_caret);
    const qint64 to = std::max(m_anchor, m_caret);
    QString text;
    if (!m_source || from == to)
        return text;
    const qint64 lines = m_source->lineCount();
    for (qint64 i = m_source->lineAt(from); i < lines; ++i) {
        const LineSource::Line l = m_source->line(i);
        const qint64 end = l.start + l.text.size();
        const qint64 start = std::max(from, l.start);
        if (std::min(to, end) > start)
            text += QStringView(l.text).mid(start - l.start, std::min(to, end) - start);
        // A break that is only the display's, where a long line goes on, is no line end.
        if (to > end && i + 1 < lines && l.next > end)
            text += QLatin1Char('\n');
        if (to <= l.next)
            break;
    }
    return text;
}

// Joins the display lines with newlines, so a display break gives one too, unlike in
// selectedText().
QString PaneView::toPlainText()
{
    QString text;
    if (!m_source)
        return text;
    const qint64 lines = m_source->lineCount();
    for (qint64 i = 0; i < lines; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += m_source->line(i).text;
    }
    return text;
}

void PaneView::copy()
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void PaneView::selectionMade()
{
    // As X11 text widgets do: what the user selects is the primary selection, which a middle
    // click pastes anywhere.
    QClipboard *clipboard = QApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void PaneView::cut()
{
    // Checked before the copy, so that a read-only view leaves the clipboard as it was.
    if (m_readOnly)
        return;
    copy();
    removeSelectedText();
}

void PaneView::paste()
{
    if (m_readOnly)
        return;
    if (const QMimeData *data = QApplication::clipboard()->mimeData())
        insertFromMimeData(data);
}

// CR and LF each end a display line, so a pasted pair left as it is would show an empty line after
// every line.
void PaneView::insertFromMimeData(const QMimeData *source)
{
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    insert(text);
}

// Sets both ends directly instead of through moveCaret(), so the view does not scroll to the end
// of the text.
void PaneView::selectAll()
{
    if (!m_source)
        return;
    m_anchor = 0;
    m_caret = m_source->size();
    viewport()->update();
    selectionMade();
}

void PaneView::keyPressEvent(QKeyEvent *event)
{
    if (!m_source)
        return;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // The shortcuts come before the read-only test, so that Copy and Select All work in a
    // read-only view; cut() and paste() test for themselves.
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (m_readOnly && changesText(event)) {
        event->ignore();
        return;
    } else {
        switch (event->key()) {
        case Qt::Key_Left:
            moveCaret(control ? wordMove(-1) : m_caret - 1, shift);
            break;
        case Qt::Key_Right:
            moveCaret(control ? wordMove(1) : m_caret + 1, shift);
            break;
        case Qt::Key_Up:
            moveCaret(lineMove(-1), shift);
            break;
        case Qt::Key_Down:
            moveCaret(lineMove(1), shift);
            break;
        case Qt::Key_PageUp:
            moveCaret(lineMove(-verticalScrollBar()->pageStep()), shift);
            break;
        case Qt::Key_PageDown:
            moveCaret(lineMove(verticalScrollBar()->pageStep()), shift);
            break;
        case Qt::Key_Home: {
            const qint64 line = m_source->lineAt(m_caret);
            moveCaret(control ? 0 : m_source->line(line).start, shift);
            break;
        }
        case Qt::Key_End: {
            const LineSource::Line line = m_source->line(m_source->lineAt(m_caret));
            moveCaret(control ? m_source->size() : line.start + line.text.size(), shift);
            break;
        }
        // With nothing selected, the character next to the caret is selected first, so that both
        // keys share one way of removing text. At the start of the text, Backspace finds nothing
        // to select.
        case Qt::Key_Backspace:
            if (!hasSelection())
                m_anchor = std::max<qint64>(0, m_caret - 1);
            removeSelectedText();
            break;
        case Qt::Key_Delete:
            if (!hasSelection())
                m_anchor = std::min(m_source->size(), m_caret + 1);
            removeSelectedText();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            insert(QStringLiteral("\n"));
            break;
        default: {
            // Typed text; a character beyond Latin-1 has no byte in these panes.
            const QString text = event->text();
            const bool typable =
                !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
                    return c.unicode() <= 0xFF && (c.isPrint() || c == QLatin1Char('\t'));
                });
            // Ignoring the event lets it go on to the parent, so that Ctrl combinations not
            // handled here can still be used there.
            if (!typable || control) {
                event->ignore();
                return;
            }
            insert(text);
            break;
        }
        }
        // A shifted letter comes here too, but insert() leaves no selection, so nothing is taken.
        if (shift)
            selectionMade();
    }
    event->accept();
}

void PaneView::mousePressEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QApplication::clipboard();
    if (event->button() == Qt::LeftButton) {
        // A plain press sets the anchor for a drag to extend from; with Shift, the old anchor
        // stays and the selection reaches to the click.
        moveCaret(positionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
               !m_readOnly) {
        // As X11 text widgets do: the text selected anywhere goes where the user clicks.
        moveCaret(positionAt(event->position().toPoint()), false);
        if (const QMimeData *data = clipboard->mimeData(QClipboard::Selection))
            insertFromMimeData(data);
    } else {
        QAbstractScrollArea::mousePressEvent(event);
    }
}

void PaneView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        moveCaret(positionAt(event->position().toPoint()), true);
}

void PaneView::mouseReleaseEvent(QMouseEvent *event)
{
    // The selection is taken once it is made, not at every step of the drag.
    if (event->button() == Qt::LeftButton)
        selectionMade();
    else
        QAbstractScrollArea::mouseReleaseEvent(event);
}

void PaneView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_source)
        return;
    const qint64 at = positionAt(event->position().toPoint());
    const LineSource::Line line = m_source->line(m_source->lineAt(at));
    // Widens from the click both ways while word characters follow. In "let foo_1 = 2", a click at
    // 6 selects 4 to 9; with no word character on either side, nothing is selected.
    qint64 start = at - line.start;
    qint64 end = start;
    while (start > 0 && isWordCharacter(line.text.at(start - 1)))
        --start;
    while (end < line.text.size() && isWordCharacter(line.text.at(end)))
        ++end;
    m_anchor = line.start + start;
    m_caret = line.start + end;
    viewport()->update();
    selectionMade();
}

void PaneView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    const bool editable = !m_readOnly;
    menu.addAction(tr("Cu&t"), this, &PaneView::cut)->setEnabled(editable && hasSelection());
    menu.addAction(tr("&Copy"), this, &PaneView::copy)->setEnabled(hasSelection());
    menu.addAction(tr("&Paste"), this, &PaneView::paste)->setEnabled(editable);
    menu.addAction(tr("Delete"), this, &PaneView::removeSelectedText)
        ->setEnabled(editable && hasSelection());
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, &PaneView::selectAll);
    // exec() returns once the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// The caret and the selection are drawn only with the focus, so gaining or losing it calls for a
// repaint.
void PaneView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void PaneView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}
