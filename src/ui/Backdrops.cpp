/*
 * Works out which colour lies behind a control by having the current style paint a sample and
 * reading one pixel back. add() records surface colours under the controls' names, and behind()
 * looks up the container's, falling back to the window's colour. A group box's colour depends on
 * what it lies on, so results build up from the outside in.
 */
#include "ui/Backdrops.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTabWidgetFrame>

namespace
{

constexpr int Side = 120;

// The colour the style leaves in the middle of a box drawn by `draw` over `under`.
template <class Draw> QColor paintedMiddle(const QColor &under, Draw draw)
{
    // The fill shows through wherever the style paints translucently or not at all, so it takes
    // part in the result.
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(under);
    QPainter painter(&image);
    draw(painter, QRect(0, 0, Side, Side));
    painter.end();
    // Samples x 60, y 80 of the 120-pixel square, well inside the frame.
    return image.pixelColor(Side / 2, Side * 2 / 3);
}

} // namespace

QColor Backdrops::page()
{
    QStyleOptionTabWidgetFrame option;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    option.lineWidth = QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    option.shape = QTabBar::RoundedNorth;
    return paintedMiddle(option.palette.window().color(), [&](QPainter &p, const QRect &r) {
        option.rect = r;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &p);
    });
}

QColor Backdrops::groupBox(const QColor &under)
{
    QStyleOptionGroupBox option;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SC_GroupBoxFrame;
    option.lineWidth = 1;
    return paintedMiddle(under, [&](QPainter &p, const QRect &r) {
        option.rect = r;
        QApplication::style()->drawComplexControl(QStyle::CC_GroupBox, &option, &p);
    });
}

QColor Backdrops::behind(const ControlDesign &design, int tab) const
{
    return m_surfaces.value(containerOf(design, tab), m_window);
}

void Backdrops::add(QWidget *control, ControlKind kind, const ControlDesign &design, int tab)
{
    switch (kind) {
    case ControlKind::TabPanel:
        m_surfaces.insert(design.name, page());
        break;
    case ControlKind::GroupBox: {
        // If the container has no entry yet, this is the window's colour, and the box's own entry
        // is then derived from that.
        const QColor under = behind(design, tab);
        auto known = m_groupBoxes.constFind(under.rgba());
        if (known == m_groupBoxes.constEnd())
            known = m_groupBoxes.insert(under.rgba(), groupBox(under));
        m_surfaces.insert(design.name, known.value());
        break;
    }
    case ControlKind::Label:
        if (!design.fillColor) {
            QPalette palette = control->palette();
            palette.setColor(QPalette::Window, behind(design, tab));
            control->setPalette(palette);
        }
        // Read from the palette, so this covers both a label's own fill and the colour just set.
        m_surfaces.insert(design.name, control->palette().window().color());
        break;
    default:
        break;
    }
}
