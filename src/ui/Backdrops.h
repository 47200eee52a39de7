#pragma once

#include "ui/ControlDesign.h"

#include <QColor>
#include <QHash>

class QWidget;

// The colours that stand behind the controls: the window's, a page's or a group box's, as the
// style paints them. A label paints its box opaque; filled with the colour of what it lies on,
// it still hides what it overlaps but shows no patch of its own.
class Backdrops
{
  public:
    explicit Backdrops(const QColor &window) : m_window(window) {}

    // Takes note of the surface a container shows its contents on, and gives a label without
    // a colour of its own the colour of its container. Containers come before their contents.
    void add(QWidget *control, ControlKind kind, const ControlDesign &design, int tab);

    // What a control with this design on this tab lies on.
    QColor behind(const ControlDesign &design, int tab) const;

    // What the style paints as a page of a tab panel, and inside a group box's frame that lies
    // on `under`. Measured from a drawing: the style mixes them from the palette its own way.
    static QColor page();
    static QColor groupBox(const QColor &under);

  private:
    QColor m_window;
    QHash<QString, QColor> m_surfaces;
    QHash<QRgb, QColor> m_groupBoxes; // by what they lie on: each drawn once
};
