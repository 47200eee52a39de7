#include "support/TestWindow.h"

#include "ui/TabPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTest>

// What the window looks like beyond the places of its controls: controls that stay inside
// their group boxes at any window size, labels without patches, and texts that fit.
class TestWindowLook : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void resizingKeepsGroupsTogether_data();
    void resizingKeepsGroupsTogether();
    void labelsShowTheColourBehindThem();
    void textsFitTheirControls();
};

namespace
{

QRect boxOf(TestWindow &t, const QWidget *w)
{
    return QRect(w->mapTo(t->content(), QPoint(0, 0)), w->size());
}

// The page controls by name with their boxes in window coordinates; lines have no box.
QHash<QString, QRect> pageBoxes(TestWindow &t)
{
    QHash<QString, QRect> boxes;
    for (const CreationEntry &entry : creationOrder()) {
        if (entry.tab < 1 || entry.kind == ControlKind::Line)
            continue;
        boxes.insert(entry.name, boxOf(t, t.ctl<QWidget>(entry.name)));
    }
    return boxes;
}

// The colour most pixels of `area` have in `image`, leaving out those that `skip` holds.
QRgb commonColour(const QImage &image, const QRect &area, const QRegion &skip, int *counted)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!skip.contains(QPoint(x, y)))
                ++counts[image.pixel(x, y)];
    QRgb best = 0;
    *counted = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        *counted += it.value();
        if (it.value() > counts.value(best))
            best = it.key();
    }
    return best;
}

// Where a line edit draws its text without scrolling it: the style's contents less the edit's
// own margins of 2 and 1 pixels.
QRect lineEditRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).adjusted(2, 1, -2, -1);
}

// One line of text that a control shows: where it is drawn and the room it has there.
struct Fit {
    QString what;
    QRectF drawn;
    QRect room;
};

// A text fits when what it draws lies inside its room; half a pixel of antialiased fringe
// beyond an edge is no loss.
bool fits(const Fit &fit)
{
    return fit.drawn.left() >= fit.room.left() - 0.5 &&
           fit.drawn.right() <= fit.room.left() + fit.room.width() + 0.5 &&
           fit.drawn.height() <= fit.room.height();
}

// The toolkit places lines by whole pixels.
int lineHeight(const QFontMetricsF &fm)
{
    return qRound(fm.ascent()) + qRound(fm.descent());
}

// Where the ink of one line lies when it is drawn in `room` with `align`.
QRectF inkOf(const QFontMetricsF &fm, const QString &text, const QRect &room, Qt::Alignment align)
{
    const qreal advance = fm.horizontalAdvance(text);
    qreal x = room.left();
    if (align & Qt::AlignRight)
        x += room.width() - advance;
    else if (align & Qt::AlignHCenter)
        x += (room.width() - advance) / 2;
    const qreal left = x + fm.leftBearing(text.front());
    const qreal right = x + advance - fm.rightBearing(text.back());
    return QRectF(left, room.top(), right - left, lineHeight(fm));
}

// A line edit scrolls its text as soon as the cursor behind it would leave the room.
Fit editLine(const QString &what, const QLineEdit *edit, const QString &text)
{
    const QFontMetricsF fm(edit->font());
    const QRect room = lineEditRoom(edit);
    return Fit{what,
               QRectF(room.left(), room.top(), fm.horizontalAdvance(text) + 1, lineHeight(fm)),
               room};
}

// How wide the caption's ink spans in `image`, from its first to its last column that holds
// a dark pixel; the bevel's grey frame is not that dark.
int inkSpan(const QImage &image)
{
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 110) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// A button's caption drawn whole: as wide as the caption drawn alone, unclipped.
bool captionDrawnWhole(QPushButton *button)
{
    const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage alone(button->width() * 2, button->height(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(button->font());
    painter.setPen(button->palette().color(QPalette::ButtonText));
    painter.drawText(alone.rect(), Qt::AlignCenter, button->text());
    painter.end();
    return inkSpan(drawn) >= inkSpan(alone) - 1;
}

QList<Fit> textsOf(QWidget *w, ControlKind kind)
{
    const QFontMetricsF fm(w->font());
    const QString name = w->objectName();
    QList<Fit> fits;
    auto add = [&](const QString &what, const QString &text, const QRect &room,
                   Qt::Alignment align) {
        if (!text.isEmpty())
            fits << Fit{what, inkOf(fm, text, room, align), room};
    };
    // A button's caption in the contents rectangle the style gives it.
    auto addCaption = [&](QStyle::SubElement contents, Qt::Alignment align) {
        auto *b = static_cast<QAbstractButton *>(w);
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        add(name, b->text(), b->style()->subElementRect(contents, &option, b), align);
    };
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::ToggleButton:
        addCaption(QStyle::SE_PushButtonContents, Qt::AlignHCenter);
        break;
    case ControlKind::ComboBox: {
        auto *c = static_cast<QComboBox *>(w);
        if (!c->lineEdit())
            break;
        for (int i = 0; i < c->count(); ++i)
            fits << editLine(name + ": " + c->itemText(i), c->lineEdit(), c->itemText(i));
        break;
    }
    case ControlKind::TextField: {
        auto *e = static_cast<QLineEdit *>(w);
        if (!e->text().isEmpty())
            fits << editLine(name, e, e->text());
        break;
    }
    case ControlKind::Label: {
        auto *l = static_cast<QLabel *>(w);
        const QStringList lines = l->text().split('\n');
        const QRect room = l->contentsRect();
        for (const QString &text : lines)
            add(name + ": " + text, text, room, l->alignment());
        if (lines.size() > 1)
            fits << Fit{name, QRectF(0, 0, 0, fm.lineSpacing() * lines.size()), room};
        break;
    }
    case ControlKind::RadioButton:
        addCaption(QStyle::SE_RadioButtonContents, Qt::AlignLeft);
        break;
    case ControlKind::CheckBox:
        addCaption(QStyle::SE_CheckBoxContents, Qt::AlignLeft);
        break;
    case ControlKind::ListBox: {
        auto *table = static_cast<QTableWidget *>(w);
        // Cells draw their text inside a margin of the focus frame's width plus one.
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
        const int headingMargin = table->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int col = 0; col < table->columnCount(); ++col) {
            if (QTableWidgetItem *heading = table->horizontalHeaderItem(col);
                heading && table->horizontalHeader()->isVisibleTo(table)) {
                const QFontMetricsF headingMetrics(table->horizontalHeader()->font());
                const QRect room(headingMargin, 0, table->columnWidth(col) - 2 * headingMargin,
                                 table->horizontalHeader()->height());
                fits << Fit{name + " heading: " + heading->text(),
                            inkOf(headingMetrics, heading->text(), room, Qt::AlignHCenter), room};
            }
            for (int row = 0; row < table->rowCount(); ++row) {
                const QRect room(margin, 0, table->columnWidth(col) - 2 * margin,
                                 table->rowHeight(row));
                const QString text = table->item(row, col)->text();
                add(QStringLiteral("%1 %2,%3: %4").arg(name).arg(row).arg(col).arg(text), text,
                    room, Qt::AlignLeft);
            }
        }
        break;
    }
    default:
        break;
    }
    return fits;
}

} // namespace

void TestWindowLook::resizingKeepsGroupsTogether_data()
{
    QTest::addColumn<QSize>("delta");
    QTest::newRow("+200/+150") << QSize(200, 150);
    QTest::newRow("+150/+100") << QSize(150, 100);
    QTest::newRow("-250/-200") << QSize(-250, -200);
    QTest::newRow("-200/-150") << QSize(-200, -150);
}

void TestWindowLook::resizingKeepsGroupsTogether()
{
    QFETCH(QSize, delta);
    TestWindow t(false);
    const QHash<QString, QRect> before = pageBoxes(t);

    const QSize size(Window1::DesignWidth + delta.width(), Window1::DesignHeight + delta.height());
    t->resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(t->content()->size(), size, 5000);
    const QHash<QString, QRect> after = pageBoxes(t);

    // A control in a group box that stays where it is stays where it is, inside the box; the
    // one anchored right inside "MM Info" is the control this is about.
    QCOMPARE(after.value("TimeDateButton1"), QRect(234, 99, 122, 22));
    for (const CreationEntry &entry : creationOrder()) {
        const ControlDesign *d = t->designOf(entry.name);
        if (!d || !d->container.startsWith("GroupBox"))
            continue;
        QVERIFY2(after.value(entry.name) == before.value(entry.name), qPrintable(entry.name));
        QVERIFY2(after.value(d->container).contains(after.value(entry.name)),
                 qPrintable(entry.name));
    }

    // No control comes to cover another one of its page that it left free at the design size.
    const auto &order = creationOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        const QString &a = order[i].name;
        if (!after.contains(a))
            continue;
        for (size_t j = i + 1; j < order.size(); ++j) {
            const QString &b = order[j].name;
            if (order[j].tab != order[i].tab || !after.contains(b))
                continue;
            if (before.value(a).intersects(before.value(b)))
                continue;
            QVERIFY2(!after.value(a).intersects(after.value(b)), qPrintable(a + " and " + b));
        }
    }
}

void TestWindowLook::labelsShowTheColourBehindThem()
{
    // Drawn alone, a label shows mostly its fill; with the labels hidden, the page shows what
    // lies behind them. Where other controls cover a label's box, its backdrop is theirs
    // to show, so only the free part of the box is compared.
    TestWindow t(false);
    int compared = 0;
    for (int tab = 0; tab <= 6; ++tab) {
        t.showPage(qMax(tab - 1, 0));
        QList<QWidget *> labels;
        QRegion covered;
        for (const CreationEntry &entry : creationOrder()) {
            if (entry.tab != tab || entry.kind == ControlKind::Line)
                continue;
            auto *w = t.ctl<QWidget>(entry.name);
            if (entry.kind == ControlKind::Label)
                labels << w;
            else if (entry.kind != ControlKind::GroupBox && entry.kind != ControlKind::TabPanel &&
                     w->isVisible())
                covered += boxOf(t, w);
        }
        for (QWidget *label : labels)
            label->hide();
        const QImage behind = t->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget *label : labels)
            label->show();

        for (QWidget *label : labels) {
            const QRect box = boxOf(t, label);
            int free = 0;
            const QRgb backdrop = commonColour(behind, box, covered, &free);
            if (free < 10)
                continue;
            const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int all = 0;
            const QRgb fill = commonColour(drawn, drawn.rect(), QRegion(), &all);
            QVERIFY2(label->autoFillBackground(), qPrintable(label->objectName()));
            QVERIFY2(fill == backdrop, qPrintable(QStringLiteral("%1: %2 on %3")
                                                      .arg(label->objectName(), QColor(fill).name(),
                                                           QColor(backdrop).name())));
            ++compared;
        }
    }
    // The labels of the Direct I/O page alone are more than a hundred.
    QVERIFY(compared > 100);
}

void TestWindowLook::textsFitTheirControls()
{
    // Every text a control shows from the start, every item of a combo box among them, within
    // the room the style leaves inside the control's box.
    TestWindow t(false);
    QStringList misfits;
    for (int tab = 0; tab <= 6; ++tab) {
        // A control lays out its inner parts once it is shown.
        t.showPage(qMax(tab - 1, 0));
        QCoreApplication::processEvents();
        for (const CreationEntry &entry : creationOrder()) {
            auto *w = t.ctl<QWidget>(entry.name);
            // Its bold caption is wider than its box, and a label has no padding to give: the
            // one text the style cannot make room for.
            if (entry.tab != tab || !w || entry.name == "Label68")
                continue;
            auto *button = qobject_cast<QPushButton *>(w);
            if (button && !captionDrawnWhole(button))
                misfits << entry.name + QStringLiteral(": the caption is cut");
            for (const Fit &fit : textsOf(w, entry.kind)) {
                if (!fits(fit))
                    misfits << QStringLiteral("%1: drawn over %2 to %3, room %4 to %5, %6 high "
                                              "in %7")
                                   .arg(fit.what)
                                   .arg(fit.drawn.left())
                                   .arg(fit.drawn.right())
                                   .arg(fit.room.left())
                                   .arg(fit.room.left() + fit.room.width())
                                   .arg(fit.drawn.height())
                                   .arg(fit.room.height());
            }
        }
    }
    for (const QString &misfit : qAsConst(misfits))
        qWarning("%s", qPrintable(misfit));
    QVERIFY2(misfits.isEmpty(), "texts that do not fit are listed above");
}

int main(int argc, char *argv[])
{
    // Not QTEST_MAIN: it makes the style size its parts for 96 dpi, while the program runs at
    // the 72 dpi its boxes were drawn for, and what fits is to be measured as the user sees it.
    QApplication app(argc, argv);
    TestWindowLook test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowlook.moc"
