#include "support/LinkProbe.h"
#include "support/TestWindow.h"
#include "ui/Links.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

namespace
{
// Everything a user or a feature can find of one object: its kind and name, and for a widget
// where it stands, how it looks and what it says.
QString describe(const QObject *o)
{
    QStringList parts{QLatin1String(o->metaObject()->className()), o->objectName()};
    for (const char *property :
         {"text", "plainText", "title", "currentText", "currentIndex", "count", "checked", "value",
          "maximum", "readOnly", "interval", "singleShot", "active", "toolTip", "windowTitle"}) {
        const QVariant value = o->property(property);
        if (value.isValid())
            parts << QStringLiteral("%1=%2").arg(QLatin1String(property), value.toString());
    }
    if (const auto *w = qobject_cast<const QWidget *>(o)) {
        const QRect g = w->geometry();
        parts << QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
              << w->font().toString() << QString::number(w->font().resolveMask())
              << QString::number(w->palette().resolveMask())
              << QStringLiteral("visible=%1 enabled=%2 focus=%3")
                     .arg(w->isVisibleTo(w->window()))
                     .arg(w->isEnabled())
                     .arg(int(w->focusPolicy()));
        QString colours;
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                colours += w->palette()
                               .color(QPalette::ColorGroup(group), QPalette::ColorRole(role))
                               .name(QColor::HexArgb);
        parts << colours;
        QString attributes;
        for (int a = 0; a < Qt::WA_AttributeCount; ++a)
            attributes +=
                w->testAttribute(Qt::WidgetAttribute(a)) ? QLatin1Char('1') : QLatin1Char('0');
        parts << attributes;
    }
    return parts.join(QLatin1String(" | "));
}

// Where an object is in the window: the names, or kinds and places among siblings, from the
// window down.
QString pathOf(const QObject *o)
{
    QStringList steps;
    for (; o && o->parent(); o = o->parent()) {
        const QObjectList &siblings = o->parent()->children();
        steps.prepend(o->objectName().isEmpty()
                          ? QStringLiteral("%1#%2")
                                .arg(QLatin1String(o->metaObject()->className()))
                                .arg(siblings.indexOf(const_cast<QObject *>(o)))
                          : o->objectName());
    }
    return steps.join(QLatin1Char('/'));
}

// Every object of the window, depth first in the order of each one's children (for widgets,
// their stacking from bottom to top).
void describeTree(const QObject *o, QStringList &out)
{
    out << pathOf(o) + QLatin1String(": ") + describe(o);
    for (const QObject *child : o->children())
        describeTree(child, out);
}

QStringList tree(const QObject *o)
{
    QStringList out;
    describeTree(o, out);
    return out;
}

// The widgets that the Tab key can stop on, in the order it walks them; widgets that never
// take focus by Tab stand anywhere in the focus chain without changing that.
QStringList tabOrder(QWidget *window)
{
    QStringList order;
    QWidget *w = window;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << pathOf(w);
        w = w->nextInFocusChain();
    } while (w && w != window && order.size() < 100000);
    return order;
}

// Compares line by line and part by part, so that a failure names the first object that
// differs and how.
void compareLines(const QStringList &actual, const QStringList &expected)
{
    const QLatin1String separator(" | ");
    for (int i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        const QStringList a = actual.at(i).split(separator);
        const QStringList e = expected.at(i).split(separator);
        for (int k = 0; k < std::min(a.size(), e.size()); ++k)
            QVERIFY2(a.at(k) == e.at(k),
                     qPrintable(QStringLiteral("%1\n   made in two: %2\n   at once:     %3")
                                    .arg(a.first(), a.at(k), e.at(k))));
        QCOMPARE(actual.at(i), expected.at(i));
    }
    QCOMPARE(actual.size(), expected.size());
}
} // namespace

// The main window made in two (the window and its first page, shown, then the rest after the
// first paint) against the window made at once, which every other test uses.
class TestStartup : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void madeInTwoIsTheWindowMadeAtOnce()
    {
        TestWindow atOnce(false);
        TestWindow inTwo(false, Window1::Making::ShownPageFirst);
        QVERIFY(inTwo->isComplete());
        QVERIFY(QTest::qWaitForWindowExposed(&atOnce.window()));
        QVERIFY(QTest::qWaitForWindowExposed(&inTwo.window()));
        // The item views lay themselves out a moment later, each in its own time.
        const bool same =
            QTest::qWaitFor([&] { return tree(&inTwo.window()) == tree(&atOnce.window()); }, 10000);
        compareLines(tree(&inTwo.window()), tree(&atOnce.window()));
        QVERIFY(same);
        if (QTest::currentTestFailed())
            return;
        compareLines(tabOrder(&inTwo.window()), tabOrder(&atOnce.window()));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(pathOf(inTwo->focusWidget()), pathOf(atOnce->focusWidget()));
        QCOMPARE(inTwo->controlsInOrder().size(), atOnce->controlsInOrder().size());
        for (int i = 0; i < atOnce->controlsInOrder().size(); ++i)
            QCOMPARE(inTwo->controlsInOrder().at(i)->objectName(),
                     atOnce->controlsInOrder().at(i)->objectName());
    }

    void showsItsFirstPageBeforeMakingTheRest()
    {
        FakePlatform platform;
        Window1 window(platform, Window1::Making::ShownPageFirst);
        QVERIFY(!window.isComplete());
        for (const char *name : {"TabPanel1", "TextArea1", "RunButton", "SelectSerial", "Label1"})
            QVERIFY2(window.control(QLatin1String(name)), name);
        for (const char *name : {"Serial1", "Timer1", "Listbox1", "ComboBox1", "Canvas1"})
            QVERIFY2(!window.control(QLatin1String(name)), name);
        bool completeAtFirstPaint = true;
        struct FirstPaint : QObject {
            bool &complete;
            FirstPaint(bool &c) : complete(c) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    complete = static_cast<Window1 *>(watched)->isComplete();
                    watched->removeEventFilter(this);
                }
                return false;
            }
        } probe(completeAtFirstPaint);
        window.installEventFilter(&probe);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(window.isComplete(), 10000);
        QVERIFY(!completeAtFirstPaint);
        QCOMPARE(window.controlsInOrder().size(), 423);
    }

    void aPressBeforeTheRestIsMadeIsNotLost()
    {
        FakePlatform platform;
        Window1 window(platform, Window1::Making::ShownPageFirst);
        window.show();
        // Before the event loop has run: nothing is painted yet.
        QVERIFY(!window.isComplete());
        QTest::mousePress(window.ctl<QWidget>("Label1"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(window.isComplete());
        QCOMPARE(platform.openedUrls, QList<QUrl>{Links::designerPage()});
    }

    void theFeaturesWorkOnceComplete()
    {
        TestWindow t(true, Window1::Making::ShownPageFirst);
        QVERIFY(t->isComplete());
        LinkProbe::typeText(t.window(), "print 1");
        LinkProbe::type(t.window(), Qt::Key_Return, Qt::NoModifier, "\r");
        QVERIFY(t.board().waitForReceived("print 1\r", 10000));
        QTRY_VERIFY_WITH_TIMEOUT(t.receiveBuffer()->text().endsWith("> "), 10000);
        // A page made after the first paint works too: "Utility" asks the board about itself.
        t.showPage(1);
        t.board().clearReceived();
        t.click("ReadInfoButton");
        QVERIFY(t.board().waitForReceived("Print date$ : print time$", 10000));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
