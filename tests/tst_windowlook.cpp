#include "support/TestWindow.h"

#include "ui/TabPanel.h"

#include <QTest>

// What the window looks like beyond the places of its controls: controls that stay inside
// their group boxes at any window size, and labels without patches.
class TestWindowLook : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void resizingKeepsGroupsTogether_data();
    void resizingKeepsGroupsTogether();
    void labelsShowTheColourBehindThem();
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

QTEST_MAIN(TestWindowLook)
#include "tst_windowlook.moc"
