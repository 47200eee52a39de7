#include "ui/MonoLines.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace
{
// The characters a line may hold to be drawn here: the printable ones of Latin-1 but the soft
// hyphen, which a layout hides.
bool printable(uint c)
{
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff && c != 0xad);
}

QString printables()
{
    QString text;
    for (uint c = 0; c < 256; ++c)
        if (printable(c))
            text += QChar(c);
    return text;
}
} // namespace

void MonoLines::setFont(const QFont &font)
{
    if (m_usable && font == m_font)
        return;
    m_font = font;
    m_usable.reset();
}

bool MonoLines::usable()
{
    if (!m_usable)
        m_usable = calibrate(m_font);
    return *m_usable;
}

bool MonoLines::calibrate(const QFont &font)
{
    m_glyphs.fill(0);
    // Every printable character, then the same backwards and in pairs that proportional fonts
    // kern or join: each must come out as the glyph it has alone, one advance after the last.
    const QString all = printables();
    QString reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    const QString samples[] = {all, reversed,
                               QStringLiteral("fi fl ffi ffl AV AW Av LT To Tr Ta Wa Ye yo -> <= "
                                              "== != www ... `` '' \"\" :: ;; ,, ") +
                                   all};
    bool first = true;
    for (const QString &text : samples) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (!line.isValid())
            return false;
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1)
            return false;
        const QGlyphRun run = runs.first();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        if (indexes.size() != text.size() || positions.size() != text.size())
            return false;
        if (first) {
            m_raw = run.rawFont();
            m_advance = positions.size() > 1 ? positions.at(1).x() - positions.at(0).x() : 0;
            m_baseline = positions.at(0).y();
            m_lineHeight = line.height();
            if (m_advance <= 0 || positions.at(0).x() != 0)
                return false;
            for (int i = 0; i < text.size(); ++i)
                m_glyphs[text.at(i).unicode()] = indexes.at(i);
            first = false;
        } else if (run.rawFont() != m_raw || line.height() != m_lineHeight) {
            return false;
        }
        for (int i = 0; i < text.size(); ++i) {
            const quint32 glyph = m_glyphs[text.at(i).unicode() & 0xff];
            if (glyph == 0 || indexes.at(i) != glyph ||
                positions.at(i) != QPointF(i * m_advance, m_baseline))
                return false;
        }
    }
    // An empty line is as high as one with text.
    QTextLayout empty(QString(), font);
    empty.beginLayout();
    const QTextLine line = empty.createLine();
    empty.endLayout();
    return line.isValid() && line.height() == m_lineHeight;
}

bool MonoLines::takes(const QString &text, int width)
{
    // An empty line has no glyph to draw, and a layout gives it the same height; a view that
    // shows nothing yet (a console at start-up) has the font tried only for its first text.
    if (text.isEmpty() && !m_usable)
        return false;
    if (!usable())
        return false;
    // A line that comes near the width could wrap: the layout decides.
    if ((text.size() + 1) * m_advance > width)
        return false;
    for (QChar c : text)
        if (c.unicode() > 0xff || m_glyphs[c.unicode()] == 0)
            return false;
    return true;
}

void MonoLines::draw(QPainter &painter, const QPointF &origin, const QString &text)
{
    // Blanks at the end show nothing.
    int length = int(text.size());
    while (length > 0 && text.at(length - 1) == QLatin1Char(' '))
        --length;
    if (length == 0)
        return;
    m_indexes.resize(length);
    m_positions.resize(length);
    for (int i = 0; i < length; ++i) {
        m_indexes[i] = m_glyphs[text.at(i).unicode()];
        m_positions[i] = QPointF(i * m_advance, m_baseline);
    }
    // The run points at the two arrays rather than sharing them, so that the next line resizes
    // them in place instead of copying them away from the run.
    m_run.setRawFont(m_raw);
    m_run.setRawData(m_indexes.constData(), m_positions.constData(), length);
    painter.drawGlyphRun(origin, m_run);
}
