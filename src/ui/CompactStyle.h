#pragma once

#include <QProxyStyle>

// Fusion, with less padding where the layout's small boxes need the room for their texts: the
// boxes were drawn for a narrower desktop font than the Arial-metric face that stands in for
// "System", and their sizes and fonts are fixed. A push button's caption may use the whole
// button, and a combo box's edit field reaches to its frame and leaves the drop-down arrow
// a narrower strip.
class CompactStyle : public QProxyStyle
{
    Q_OBJECT
  public:
    CompactStyle();

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget) const override;
    // The extension buttons' icons, read when first drawn: a menu bar seldom shows its own.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                       const QWidget *widget) const override;
};
