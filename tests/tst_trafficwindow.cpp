/*
 * Builds the traffic window through a session and compares its frame and its children's geometry
 * with fixed values, first while hidden, then shown at a larger and a smaller size.
 */
#include "support/TestWindow.h"

#include "link/DebugWindow.h"

#include <QPushButton>
#include <QtTest>

// The traffic window's own settings: its frame, and three panes with their clear buttons that
// stay where they are when the window is resized.
class TestTrafficWindow : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }

    void frameAndControlsAsDesigned()
    {
        TestWindow t(false);
        DebugWindow *w = t.session().trafficWindow();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->windowTitle(), QString("Untitled"));
        QCOMPARE(w->size(), QSize(1121, 562));
        QCOMPARE(w->minimumSize(), QSize(64, 64));
        QCOMPARE(w->maximumSize(), QSize(32000, 32000));
        QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);

        // The rectangles fill the initial size exactly: HexBuffer ends at 778 + 343 = 1121 across
        // and 26 + 536 = 562 down.
        const struct {
            const char *name;
            QRect rect;
        } controls[] = {
            {"Buffer", {0, 26, 377, 536}},      {"HexBuffer", {778, 26, 343, 536}},
            {"BevelButton1", {778, 0, 60, 22}}, {"BevelButton2", {23, 0, 60, 22}},
            {"BufferOut", {389, 26, 377, 536}}, {"BevelButton3", {389, 0, 60, 22}},
        };
        // A failed check returns from this lambda only, so the later sizes are still tried.
        auto check = [&] {
            for (const auto &c : controls) {
                auto *widget = w->findChild<QWidget *>(c.name);
                QVERIFY2(widget, c.name);
                QCOMPARE(widget->geometry(), c.rect);
                // The cast gives null for the panes, which limits the caption and focus checks to
                // the buttons.
                if (auto *button = qobject_cast<QPushButton *>(widget)) {
                    QCOMPARE(button->text(), QString("CLR"));
                    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
                }
            }
        };
        check();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->resize(1400, 700);
        // Runs the event loop so that any layout reacting to the resize has happened before the
        // comparison.
        QTest::qWait(20);
        check();
        // At 600 wide, HexBuffer at x = 778 lies wholly outside the window, yet must keep its
        // place.
        w->resize(600, 300);
        QTest::qWait(20);
        check();
    }
};

QTEST_MAIN(TestTrafficWindow)
#include "tst_trafficwindow.moc"
