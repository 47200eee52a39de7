#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <array>
#include <optional>

class QPainter;

// Lays out and draws a line of Latin-1 text in a fixed-pitch font without shaping it: one
// glyph per character, one advance apart. It takes a font only when a QTextLayout of every such
// character gives exactly those glyphs at exactly those places, so what it draws is what a
// QTextLayout draws, at a fraction of the cost. Lines it does not take (control characters,
// a line that would wrap, a font that kerns or joins letters) are the QTextLayout's.
class MonoLines
{
  public:
    void setFont(const QFont &font);
    // Whether the font is taken. It is tried the first time this is asked (or takes()), not
    // when it is set: trying lays out every character three times, a few milliseconds that a
    // view being made with no line to show yet, or given another font at once, need not spend.
    bool usable();
    // Whether `text` is drawn here, as one line within `width`.
    bool takes(const QString &text, int width);
    // The height of a line that is taken, as a one-line QTextLayout gives it.
    qreal lineHeight() const { return m_lineHeight; }
    // Draws `text` (one that is taken) with the painter's pen, its layout's origin at `origin`.
    void draw(QPainter &painter, const QPointF &origin, const QString &text);

  private:
    bool calibrate(const QFont &font);

    std::optional<bool> m_usable; // none: not tried yet
    QFont m_font;
    QRawFont m_raw;
    std::array<quint32, 256> m_glyphs{}; // 0: not drawn here
    qreal m_advance = 0;
    qreal m_baseline = 0;
    qreal m_lineHeight = 0;
    QGlyphRun m_run;
    QVector<quint32> m_indexes;
    QVector<QPointF> m_positions;
};
