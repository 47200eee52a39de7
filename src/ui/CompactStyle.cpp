#include "ui/CompactStyle.h"

#include "ui/DeferredIconEngine.h"

#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

namespace
{
// What a combo box's edit field takes from its frame on the left and from the arrow's strip on
// the right; the text keeps its line edit's own margin from the frame.
constexpr int EditFromFrame = 2;
constexpr int EditFromArrow = 4;
} // namespace

CompactStyle::CompactStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void CompactStyle::drawControl(ControlElement element, const QStyleOption *option,
                               QPainter *painter, const QWidget *widget) const
{
    // Fusion places a button's caption by its own contents rectangle, past any proxy; push
    // buttons never take the focus, so the bevel and the caption are all there is to draw.
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    proxy()->drawControl(CE_PushButtonBevel, button, painter, widget);
    QStyleOptionButton caption = *button;
    caption.rect = proxy()->subElementRect(SE_PushButtonContents, button, widget);
    proxy()->drawControl(CE_PushButtonLabel, &caption, painter, widget);
}

QRect CompactStyle::subElementRect(SubElement element, const QStyleOption *option,
                                   const QWidget *widget) const
{
    // The caption is centred either way; the bevel's frame is its only margin.
    if (element == SE_PushButtonContents)
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect CompactStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                   SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_ComboBox)
        return rect;
    if (subControl == SC_ComboBoxEditField)
        rect.adjust(-EditFromFrame, 0, EditFromArrow, 0);
    else if (subControl == SC_ComboBoxArrow)
        rect.adjust(EditFromArrow, 0, 0, 0);
    return rect;
}

QIcon CompactStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // An option (its direction) is gone by the time the icon is read; the toolkit's own
    // buttons ask without one.
    if ((standardIcon != SP_ToolBarHorizontalExtensionButton &&
         standardIcon != SP_ToolBarVerticalExtensionButton) ||
        option)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    QPointer<const CompactStyle> style(this);
    QPointer<const QWidget> owner(widget);
    return QIcon(new DeferredIconEngine([style, owner, standardIcon] {
        return style ? style->QProxyStyle::standardIcon(standardIcon, nullptr, owner.data())
                     : QIcon();
    }));
}
