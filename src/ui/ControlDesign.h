#pragma once

#include "ui/ControlKind.h"

#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

// The design values of one control, as the layout tables describe them. Positions are window
// coordinates at the design size (853 x 733); the factory turns them into the parent's
// coordinates. A line uses left/top as its first end point and width/height as its second one.
// Unset optionals take the defaults of the control's kind.
struct ControlDesign {
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int anchors = AnchorLeftTop;
    QString container; // empty: the page of its tab, or the window
    QString text;      // caption, text, or a list box's heading row joined by tabs
    QString helpText;
    QString face;      // empty: the application's default ("System")
    int pointSize = 0; // 0: the toolkit's default size
    std::optional<bool> bold;
    bool italic = false;
    bool underline = false;
    std::optional<unsigned> textColor; // 0xRRGGBB
    std::optional<unsigned> fillColor; // rectangles, ovals, opaque label backgrounds
    std::optional<unsigned> borderColor;
    std::optional<Qt::Alignment> alignment;
    QStringList items;       // combo box items; list box rows, columns joined by tabs
    QList<int> columnWidths; // list boxes; empty: equal split
    int columns = 1;         // list boxes
    bool hasHeading = false; // list boxes: `text` holds the heading row
    int rowHeight = 0;       // list boxes; 0: the toolkit's row height
    int selectedIndex = 0;   // combo boxes; -1 selects nothing
    bool checked = false;    // check boxes, radio buttons, toggle buttons
    bool visible = true;
    bool enabled = true;
    std::optional<bool> editable; // text fields, text areas, combo boxes
    bool wrap = false;            // labels that may take a second line
    int value = 0;                // progress bars
    int maximum = 100;            // progress bars
    bool vertical = false;        // separators

    // Fluent setters, so that a table row reads like its description.
    ControlDesign &at(int l, int t, int w, int h)
    {
        left = l;
        top = t;
        width = w;
        height = h;
        return *this;
    }
    ControlDesign &ends(int x1, int y1, int x2, int y2) { return at(x1, y1, x2, y2); }
    ControlDesign &anchor(int a)
    {
        anchors = a;
        return *this;
    }
    ControlDesign &in(const QString &c)
    {
        container = c;
        return *this;
    }
    ControlDesign &caption(const QString &t)
    {
        text = t;
        return *this;
    }
    ControlDesign &tip(const QString &t)
    {
        helpText = t;
        return *this;
    }
    ControlDesign &font(const QString &f)
    {
        face = f;
        return *this;
    }
    ControlDesign &size(int pt)
    {
        pointSize = pt;
        return *this;
    }
    ControlDesign &isBold(bool b = true)
    {
        bold = b;
        return *this;
    }
    ControlDesign &isItalic(bool b = true)
    {
        italic = b;
        return *this;
    }
    ControlDesign &isUnderlined(bool b = true)
    {
        underline = b;
        return *this;
    }
    ControlDesign &color(unsigned rgb)
    {
        textColor = rgb;
        return *this;
    }
    ControlDesign &fill(unsigned rgb)
    {
        fillColor = rgb;
        return *this;
    }
    ControlDesign &border(unsigned rgb)
    {
        borderColor = rgb;
        return *this;
    }
    ControlDesign &align(Qt::Alignment a)
    {
        alignment = a;
        return *this;
    }
    ControlDesign &list(const QStringList &l)
    {
        items = l;
        return *this;
    }
    ControlDesign &select(int i)
    {
        selectedIndex = i;
        return *this;
    }
    ControlDesign &check(bool c = true)
    {
        checked = c;
        return *this;
    }
    ControlDesign &hidden()
    {
        visible = false;
        return *this;
    }
    ControlDesign &disabled()
    {
        enabled = false;
        return *this;
    }
    ControlDesign &isEditable(bool e = true)
    {
        editable = e;
        return *this;
    }
    ControlDesign &wraps(bool w = true)
    {
        wrap = w;
        return *this;
    }
    ControlDesign &range(int v, int max)
    {
        value = v;
        maximum = max;
        return *this;
    }
    ControlDesign &cols(int n, const QList<int> &widths = {})
    {
        columns = n;
        columnWidths = widths;
        return *this;
    }
    ControlDesign &rows(int height)
    {
        rowHeight = height;
        return *this;
    }
    ControlDesign &heading(const QString &h)
    {
        hasHeading = true;
        text = h;
        return *this;
    }
    ControlDesign &upright(bool v = true)
    {
        vertical = v;
        return *this;
    }
};

// The control a design lies in; one on a page without a container of its own lies on the tab
// panel, one outside the panel on the window (an empty name).
inline QString containerOf(const ControlDesign &d, int tab)
{
    return d.container.isEmpty() && tab >= 1 ? QStringLiteral("TabPanel1") : d.container;
}

inline ControlDesign design(const QString &name)
{
    ControlDesign d;
    d.name = name;
    return d;
}
