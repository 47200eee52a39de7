/*
 * Turns a control kind and its design values into a filled-in Qt object in steps: create() makes
 * the bare object, applyTextSettings() sets its font, and applyDesign() fills in text, colours,
 * state and contents. Nothing is remembered between the calls, so the caller must pass the same
 * kind each time; it decides which class the pointer is statically cast to. Objects that are no
 * widgets leave both apply functions untouched. The design's position is not used here, except
 * that a list box splits its width into columns.
 */
#include "ui/ControlFactory.h"

#include "ui/Canvas.h"
#include "ui/ComboBox.h"
#include "ui/LineWidget.h"
#include "ui/LinkLabel.h"
#include "ui/ShapeWidget.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <limits>

namespace
{

// The mask keeps the low 24 bits and the result is opaque: 0x800000 gives red 128, green 0, blue
// 0.
QColor rgb(unsigned value)
{
    return QColor::fromRgb(value & 0xFFFFFF);
}

// Replaces one palette role and keeps the others. The role is set for the active, inactive and
// disabled groups alike, so a disabled control keeps this colour instead of turning grey. Labels
// also use it for their background, through the Window role.
void setTextColor(QWidget *w, QPalette::ColorRole role, unsigned value)
{
    QPalette p = w->palette();
    p.setColor(role, rgb(value));
    w->setPalette(p);
}

// Sets behaviour only; fillListBox() adds the columns and rows. With no horizontal scroll bar and
// with column widths the user cannot drag, the widths given there have to fit the box.
QTableWidget *makeListBox(QWidget *parent)
{
    auto *table = new QTableWidget(parent);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setDragEnabled(false);
    table->setSortingEnabled(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setShowGrid(true);
    // Tab moves on to the next control instead of walking the cells.
    table->setTabKeyNavigation(false);
    return table;
}

void fillListBox(QTableWidget *table, const ControlDesign &d)
{
    // The columns must exist first, because setHorizontalHeaderLabels() labels only as many as
    // there are.
    table->setColumnCount(d.columns);
    if (d.hasHeading) {
        table->setHorizontalHeaderLabels(d.text.split(QLatin1Char('\t')));
    } else {
        table->horizontalHeader()->hide();
    }
    // The minimum is set along with the default, so that a style's larger minimum cannot keep low
    // rows taller than the design asks.
    if (d.rowHeight > 0) {
        table->verticalHeader()->setMinimumSectionSize(d.rowHeight);
        table->verticalHeader()->setDefaultSectionSize(d.rowHeight);
    }
    table->setRowCount(d.items.size());
    for (int row = 0; row < d.items.size(); ++row) {
        // A row with too few cells is padded with empty ones, and surplus cells are dropped: with
        // 3 columns, "a" tab "b" leaves the third cell blank. The table owns the items.
        const QStringList cells = d.items.at(row).split(QLatin1Char('\t'));
        for (int col = 0; col < d.columns; ++col)
            table->setItem(row, col, new QTableWidgetItem(cells.value(col)));
    }
    // The design width is used because the widget has not been placed by this code. At width 300,
    // a frame of 1 and 4 columns, each gets 298 / 4 = 74 pixels, and the stretched last column
    // takes up the remaining 2.
    const int inner = d.width - 2 * table->frameWidth();
    for (int col = 0; col < d.columns; ++col) {
        const int w = col < d.columnWidths.size() ? d.columnWidths.at(col) : inner / d.columns;
        table->setColumnWidth(col, w);
    }
    if (d.columnWidths.isEmpty())
        table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

// Returns QObject because timers are no widgets. The parent owns the new object, and a timer comes
// back without an interval and not started.
QObject *ControlFactory::create(ControlKind kind, QWidget *parent)
{
    switch (kind) {
    case ControlKind::SerialPort:
        return nullptr; // the window's owner makes the serial link
    case ControlKind::Timer: {
        auto *timer = new QTimer(parent);
        timer->setTimerType(Qt::PreciseTimer);
        return timer;
    }
    case ControlKind::TabPanel:
        return new TabPanel(parent);
    case ControlKind::PushButton:
    case ControlKind::ToggleButton: {
        auto *button = new QPushButton(parent);
        // A click leaves the keyboard focus where it was, for example in a text area.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(kind == ControlKind::ToggleButton);
        return button;
    }
    case ControlKind::ComboBox:
        return new ComboBox(parent);
    case ControlKind::Label:
        return new LinkLabel(parent);
    case ControlKind::TextField:
        return new QLineEdit(parent);
    case ControlKind::Rectangle:
        return new ShapeWidget(ShapeWidget::Shape::Rectangle, parent);
    case ControlKind::Oval:
        return new ShapeWidget(ShapeWidget::Shape::Oval, parent);
    case ControlKind::TextArea:
        return new TextArea(parent);
    case ControlKind::GroupBox:
        return new QGroupBox(parent);
    case ControlKind::ListBox:
        return makeListBox(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(parent);
    case ControlKind::ProgressBar:
        return new QProgressBar(parent);
    case ControlKind::Separator:
        return new QFrame(parent);
    case ControlKind::Line:
        return new LineWidget(parent);
    case ControlKind::Canvas:
        return new Canvas(parent);
    case ControlKind::CheckBox:
        return new QCheckBox(parent);
    }
    return nullptr;
}

// Starts from the widget's current font, so an empty face or a size of 0 keeps what is there.
// Bold, italic and underline are always overwritten.
void ControlFactory::applyTextSettings(QObject *control, ControlKind kind, const ControlDesign &d)
{
    auto *w = qobject_cast<QWidget *>(control);
    if (!w)
        return;
    QFont font = w->font();
    if (!d.face.isEmpty())
        font.setFamily(d.face);
    if (d.pointSize > 0)
        font.setPointSize(d.pointSize);
    // Labels are bold unless the design says otherwise; every other kind is plain unless it asks
    // for bold.
    font.setBold(d.bold.value_or(kind == ControlKind::Label));
    font.setItalic(d.italic);
    font.setUnderline(d.underline);
    if (kind == ControlKind::ComboBox)
        static_cast<ComboBox *>(w)->setFirstFont(font);
    else
        w->setFont(font);
}

void ControlFactory::applyDesign(QObject *control, ControlKind kind, const ControlDesign &d)
{
    auto *w = qobject_cast<QWidget *>(control);
    if (!w)
        return;
    w->setToolTip(d.helpText);
    w->setEnabled(d.enabled);

    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::ToggleButton: {
        auto *button = static_cast<QPushButton *>(w);
        button->setText(d.text);
        // Has an effect on toggle buttons only, since create() leaves push buttons uncheckable.
        button->setChecked(d.checked);
        if (d.textColor)
            setTextColor(button, QPalette::ButtonText, *d.textColor);
        break;
    }
    case ControlKind::ComboBox: {
        auto *combo = static_cast<ComboBox *>(w);
        if (d.editable.value_or(false)) {
            combo->makeEditableWithoutCompleter();
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
        // Order matters: the items must exist before one can be selected, and selecting one
        // overwrites the edit text, so a text of the design's own goes in last.
        combo->addItems(d.items);
        combo->setCurrentIndex(d.items.isEmpty() ? -1 : d.selectedIndex);
        if (combo->isEditable() && !d.text.isEmpty())
            combo->setEditText(d.text);
        break;
    }
    case ControlKind::Label: {
        auto *label = static_cast<QLabel *>(w);
        // Two-line captions arrive with a carriage return between the lines, which QLabel needs as
        // a line feed.
        label->setText(QString(d.text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setWordWrap(d.wrap);
        label->setAlignment(d.alignment.value_or(Qt::AlignLeft | Qt::AlignTop));
        // Without this the label would not paint its Window colour. A label without a fill colour
        // is painted in the one it inherits.
        label->setAutoFillBackground(true);
        if (d.fillColor)
            setTextColor(label, QPalette::Window, *d.fillColor);
        setTextColor(label, QPalette::WindowText, d.textColor.value_or(0x000000));
        break;
    }
    case ControlKind::TextField: {
        auto *field = static_cast<QLineEdit *>(w);
        // Must precede setText(), which cuts the text at the limit in force, 32767 characters by
        // default.
        field->setMaxLength(std::numeric_limits<int>::max()); // no length limit of its own
        field->setText(d.text);
        // An unset `editable` means read-only here, but writable for a text area.
        field->setReadOnly(!d.editable.value_or(false));
        if (d.alignment)
            field->setAlignment(*d.alignment);
        if (d.textColor)
            setTextColor(field, QPalette::Text, *d.textColor);
        break;
    }
    case ControlKind::Rectangle:
    case ControlKind::Oval: {
        auto *shape = static_cast<ShapeWidget *>(w);
        if (d.fillColor)
            shape->setFillColor(*d.fillColor);
        if (d.borderColor)
            shape->setBorder(*d.borderColor, 1);
        break;
    }
    case ControlKind::TextArea: {
        auto *area = static_cast<TextArea *>(w);
        area->setPlainText(d.text);
        area->setReadOnly(!d.editable.value_or(true));
        break;
    }
    case ControlKind::GroupBox:
        static_cast<QGroupBox *>(w)->setTitle(d.text);
        break;
    case ControlKind::ListBox:
        fillListBox(static_cast<QTableWidget *>(w), d);
        break;
    case ControlKind::RadioButton: {
        auto *radio = static_cast<QRadioButton *>(w);
        radio->setText(d.text);
        // The handlers keep the pair exclusive; the toolkit's own exclusivity would let the
        // Tab key stop only on the chosen one.
        radio->setAutoExclusive(false);
        radio->setChecked(d.checked);
        break;
    }
    case ControlKind::ProgressBar: {
        auto *bar = static_cast<QProgressBar *>(w);
        bar->setTextVisible(false);
        // The range goes first because setValue() ignores a value outside it: 150 of 200 would be
        // lost against the default maximum of 100.
        bar->setRange(0, d.maximum);
        bar->setValue(d.value);
        break;
    }
    case ControlKind::Separator: {
        auto *frame = static_cast<QFrame *>(w);
        frame->setFrameShape(d.vertical ? QFrame::VLine : QFrame::HLine);
        frame->setFrameShadow(QFrame::Sunken);
        break;
    }
    case ControlKind::CheckBox: {
        auto *box = static_cast<QCheckBox *>(w);
        box->setText(d.text);
        box->setChecked(d.checked);
        break;
    }
    case ControlKind::TabPanel:
    case ControlKind::Line:
    case ControlKind::Canvas:
    case ControlKind::SerialPort:
    case ControlKind::Timer:
        break;
    }
    // Only hiding is explicit. Other controls appear along with their parent, while one hidden
    // here stays hidden when the parent is shown.
    if (!d.visible)
        w->setVisible(false);
}
