/*
 * Builds the real window on a simulated platform and board, then checks it from outside: control
 * state, the bytes the board received, the pages the platform was asked to open and the exit
 * status of the event loop. TestWindow t(false) starts with the port closed, t(true) with it open,
 * and tests about sending or closing need the second. Tests that care about the port list or the
 * title build Window1 directly on a FakePlatform. Each function ending in _data supplies the rows
 * for the test of the same name, which fetches its columns by name and type. Each test makes its
 * own window, so none relies on what another left behind.
 */
#include "app/App.h"
#include "app/MenuBar1.h"
#include "link/DebugWindow.h"
#include "link/SerialLink.h"
#include "support/TestWindow.h"
#include "ui/LinkLabel.h"
#include "ui/TabPanel.h"
#include "ui/TextArea.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// The application shell: start-up state, the port list, the title, the menus, the links,
// resizing and the ways out.
class TestShell : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test calls this once before the first test, so the preparation is done before a window
    // exists.
    void initTestCase() { TestWindow::prepareApplication(); }

    void startsWithItsStateAtDefaults()
    {
        TestWindow t(false);
        const WindowState &s = t.session().state;
        // The list holds copies of the values, so a failure reports the number found but not the
        // field it came from.
        for (int v : {s.antiecho, s.savemode, s.escseq, s.cursorpos, s.iobutton, s.xblocks,
                      s.filegutssize, s.xblocknum, s.filegutsindex, s.rxblockindex, s.AppBlinkState,
                      s.AppLCDstate, s.appOde2Joystate, s.VT100x, s.VT100y})
            QCOMPARE(v, 0);
        QVERIFY(s.filename.isEmpty());
        QVERIFY(s.VT100screen.isEmpty());
        QVERIFY(s.f.isEmpty());
        QVERIFY(!s.stream && !s.filestream && !s.binstream);
        // Both buffers have their full length from the start, so valid indexes already run to
        // 10000000 and to 535.
        QCOMPARE(s.fileguts.size(), size_t(10000001));
        QCOMPARE(s.rxblock.size(), size_t(536));
        QVERIFY(std::all_of(s.fileguts.begin(), s.fileguts.end(), [](auto b) { return b == 0; }));
        QVERIFY(std::all_of(s.rxblock.begin(), s.rxblock.end(), [](auto b) { return b == 0; }));
    }

    void startsWithTheConsolePageAndOnlyTwoTimersRunning()
    {
        TestWindow t(false);
        QVERIFY(t->isVisible());
        QCOMPARE(t->tabPanel()->currentIndex(), 0);
        // A traffic window that does not exist counts as hidden. The existence test comes first,
        // so trafficWindow() is asked for only when there is one.
        QVERIFY(!t.session().hasTrafficWindow() || !t.session().trafficWindow()->isVisible());
        // Names are built from the number, Timer1 to Timer10. The message carries that number
        // because a bare failure would not say which timer was running.
        for (int i = 1; i <= 10; ++i)
            QVERIFY2(!t.timer(QStringLiteral("Timer%1").arg(i))->isActive(),
                     qPrintable(QString::number(i)));
        QVERIFY(t.timer("Timer11")->isActive());
        QVERIFY(t.timer("Timer100")->isActive());
        QVERIFY(!t->serial()->isOpen());
    }

    void makesAll423ControlsInCreationOrder()
    {
        TestWindow t(false);
        const auto &order = creationOrder();
        // Both lengths are checked before the loop, which uses one index for both lists and would
        // run past the end of a shorter one.
        QCOMPARE(int(order.size()), 423);
        QCOMPARE(t->controlsInOrder().size(), 423);
        for (size_t i = 0; i < order.size(); ++i) {
            QObject *c = t->controlsInOrder().at(int(i));
            QCOMPARE(c->objectName(), order[i].name);
            // The lookup by name must give the very object at this position. Two controls sharing
            // a name would fail here, since one name cannot lead to both.
            QCOMPARE(t->control(order[i].name), c);
        }
        // Where controls overlap, the later one lies above the earlier one.
        auto above = [&](const char *upper, const char *lower) {
            QWidget *u = t.ctl<QWidget>(upper);
            QWidget *l = t.ctl<QWidget>(lower);
            // Stacking order exists only among children of one parent, so a pair with different
            // parents counts as a failure.
            if (u->parentWidget() != l->parentWidget())
                return false;
            const auto siblings = u->parentWidget()->children();
            // Qt paints sibling widgets in the order of the parent's child list, so a higher index
            // lies on top. Creating controls in another order would change which one covers which.
            return siblings.indexOf(u) > siblings.indexOf(l);
        };
        QVERIFY(above("Oval1", "Canvas1"));
        QVERIFY(above("Oval30", "Canvas1"));
        QVERIFY(above("Separator2", "Label38"));
        QVERIFY(above("Label2", "Label1"));
    }

    void placesControlsAtTheirWindowCoordinates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // Rectangles are x, y, width, height in the content area. Here the right edge is 20 + 813
        // = 833 and the bottom edge 38 + 668 = 706; TextArea1 starts lower, at 88, but ends at the
        // same 706, as 88 + 618.
        QTest::newRow("TabPanel1") << "TabPanel1" << QRect(20, 38, 813, 668);
        QTest::newRow("TextArea1") << "TextArea1" << QRect(20, 88, 813, 618);
        QTest::newRow("LoadButton") << "LoadButton" << QRect(37, 66, 242, 20);
        QTest::newRow("ClearScrollbackButton") << "ClearScrollbackButton" << QRect(728, 66, 98, 20);
        QTest::newRow("Listbox1") << "Listbox1" << QRect(87, 131, 269, 144);
        QTest::newRow("SaveName") << "SaveName" << QRect(722, 641, 69, 22);
        QTest::newRow("ExitButton") << "ExitButton" << QRect(766, 8, 60, 22);
        QTest::newRow("SelectSerial") << "SelectSerial" << QRect(598, 32, 123, 20);
        QTest::newRow("CheckBox1") << "CheckBox1" << QRect(3, 686, 15, 20);
        QTest::newRow("Canvas2") << "Canvas2" << QRect(30, 70, 787, 623);
    }

    void placesControlsAtTheirWindowCoordinates()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        TestWindow t(false);
        // Visibility decides below what is compared, so the window has to be on screen before the
        // pages are walked.
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        // Pages that are not showing still hold their controls in the same place.
        for (int page = 0; page < 6; ++page) {
            t.showPage(page);
            QWidget *w = t.ctl<QWidget>(name);
            // A control's own position is relative to its parent, which may be a page inside the
            // tab panel. Mapping to the content area puts all rows in one coordinate system.
            const QPoint topLeft = w->mapTo(t->content(), QPoint(0, 0));
            // A control on a page is compared while it is visible, and one lying directly on the
            // content area is compared on all six turns, which also shows that changing pages does
            // not move it.
            if (w->isVisible() || w->parentWidget() == t->content())
                QCOMPARE(QRect(topLeft, w->size()), rect);
        }
        QCOMPARE(t->content()->size(), QSize(853, 733));
    }

    void consoleAndUtilityControlsShowTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("help");
        const QString stops = "Stops the running program.";
        const QString clears =
            "Clears the scrolling buffer below. (does not issue a CLS to the MM)";
        QTest::newRow("LoadButton") << "LoadButton"
                                    << "Load or append file immediately to MM"
                                    << "Load a BASIC file from a location on your PC to the "
                                       "Maximite hardware.";
        QTest::newRow("StopButton") << "StopButton"
                                    << "Stop" << stops;
        QTest::newRow("NewButton") << "NewButton"
                                   << "New" << stops;
        QTest::newRow("ClearScrollbackButton") << "ClearScrollbackButton"
                                               << "CLEAR SCROLLBACK" << clears;
        QTest::newRow("ClearScrollbackButton12") << "ClearScrollbackButton12"
                                                 << "CLEAR SCROLLBACK" << clears;
        QTest::newRow("anykey") << "anykey"
                                << "\"any\" key"
                                << "Continues the list of files.";
        QTest::newRow("SaveFromMMButton")
            << "SaveFromMMButton"
            << "Save from MM Drive"
            << "Save a file from the Maximite A: (internal) drive or B: (external) drive  to a "
               "location on your PC.";
        QTest::newRow("ExitButton") << "ExitButton"
                                    << "Exit"
                                    << "Exit Keldra";
        QTest::newRow("OpenSerial") << "OpenSerial"
                                    << "Open"
                                    << "";
    }

    void consoleAndUtilityControlsShowTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, help);
        TestWindow t(false);
        auto *button = t.ctl<QPushButton>(name);
        // QVERIFY leaves the test on failure, so a null button is not dereferenced by the lines
        // after it.
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->toolTip(), help);
        // A button without a focus policy takes the focus neither by click nor by Tab, so the
        // keyboard stays with the control that had it.
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    void utilityPageStartsAsDesigned()
    {
        TestWindow t(false);
        auto *info = t.ctl<QTableWidget>("Listbox1");
        // Column 0 holds the row titles and column 1 the values, which start out empty.
        QCOMPARE(info->rowCount(), 9);
        QCOMPARE(info->columnCount(), 2);
        QCOMPARE(info->item(4, 0)->text(), QString("File Name"));
        QCOMPARE(info->item(8, 0)->text(), QString("Device String"));
        QVERIFY(info->item(0, 1)->text().isEmpty());
        auto *a = t.ctl<QRadioButton>("SelA");
        auto *b = t.ctl<QRadioButton>("SelB");
        QVERIFY(a->isChecked() && !b->isChecked());
        b->click();
        QVERIFY(!a->isChecked() && b->isChecked());
        a->click();
        a->click(); // choosing the chosen drive again keeps it chosen
        QVERIFY(a->isChecked() && !b->isChecked());
        QCOMPARE(t.ctl<QGroupBox>("GroupBox3")->title(), QString());
        QCOMPARE(t.ctl<QProgressBar>("TransferProgress")->value(), 0);
        QCOMPARE(t.board().received(), QByteArray());
    }

    void resizingMovesOnlyAnchoredControls()
    {
        TestWindow t(false);
        // Gives a control's rectangle in content coordinates, so positions before and after the
        // resize compare directly, whatever the parent.
        auto rectOf = [&](const char *name) {
            QWidget *w = t.ctl<QWidget>(name);
            return QRect(w->mapTo(t->content(), QPoint(0, 0)), w->size());
        };
        const QStringList names = {
            "TabPanel1",    "TextArea1",  "LoadButton", "SaveButton",
            "RunButton",    "StopButton", "NewButton",  "ClearScrollbackButton",
            "ExitButton",   "Label1",     "Label2",     "Label23",
            "SelectSerial", "OpenSerial", "CheckBox1"};
        QHash<QString, QRect> before;
        for (const QString &n : names)
            before[n] = rectOf(qPrintable(n));

        // The window grows by 100 by 50 and the content area must take all of it: 853 + 100 = 953
        // and 733 + 50 = 783. The expected shifts below rest on that.
        t->resize(t->width() + 100, t->height() + 50);
        QTest::qWait(20);
        QCOMPARE(t->content()->size(), QSize(953, 783));
        for (const QString &n : names) {
            // The first matching case wins, and a control that matches none, such as SelectSerial,
            // OpenSerial, Label23 or CheckBox1, must keep its old rectangle.
            QRect expected = before[n];
            // These two stretch: adjust moves only the right and bottom edges, so TextArea1 goes
            // from 813 by 618 to 913 by 668 with its corner in place. Names ending in Button move
            // right at the same size, ExitButton from x 766 to 866, and Label1 and Label2 move
            // down by 50.
            if (n == "TabPanel1" || n == "TextArea1")
                expected.adjust(0, 0, 100, 50);
            else if (n.endsWith("Button") && n != "OpenSerial")
                expected.translate(100, 0);
            else if (n == "Label1" || n == "Label2")
                expected.translate(0, 50);
            QCOMPARE(rectOf(qPrintable(n)), expected);
        }
    }

    void testButtonShowsOnlyInAWideWindow()
    {
        TestWindow t(false);
        QWidget *ztest = t.ctl<QWidget>("ztest");
        // Compares positions instead of asking isVisible(), because a widget can count as visible
        // to Qt while lying wholly outside its parent's area.
        auto seen = [&] { return ztest->geometry().intersects(t->content()->rect()); };
        QVERIFY(!seen());
        t->resize(911, t->height());
        QTest::qWait(10);
        QVERIFY(!seen());
        // Still outside at 911 and partly inside at 930: the two widths bracket the point where
        // the button comes into view.
        t->resize(930, t->height());
        QTest::qWait(10);
        QVERIFY(seen());
    }

    void listsThePortsWhenItOpens_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("two") << QStringList{"A", "B"} << QStringList{"0 - A", "1 - B"};
        // Twelve ports reach two-digit row numbers, so this row also shows that the given order is
        // kept: tty10 comes after tty9, where sorting by text would put it after tty1.
        QStringList twelve, twelveRows;
        for (int i = 0; i < 12; ++i) {
            twelve << QStringLiteral("tty%1").arg(i);
            // One arg() call replaces both %1 markers, so i = 3 gives "3 - tty3".
            twelveRows << QStringLiteral("%1 - tty%1").arg(i);
        }
        QTest::newRow("twelve") << twelve << twelveRows;
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void listsThePortsWhenItOpens()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, rows);
        // The ports are filled in before the window is built, because the list is read right after
        // construction without a refresh. Being declared first, the platform is also destroyed
        // after the window.
        FakePlatform platform;
        for (const QString &n : names)
            platform.ports.append({n, "/dev/" + n});
        Window1 w(platform);
        auto *select = w.ctl<QComboBox>("SelectSerial");
        QStringList shown;
        for (int i = 0; i < select->count(); ++i)
            shown << select->itemText(i);
        QCOMPARE(shown, rows);
        // A combo box without rows has the current index -1; otherwise the first port is chosen
        // from the start.
        QCOMPARE(select->currentIndex(), rows.isEmpty() ? -1 : 0);
        // Without a port the list, loading, saving and the console are disabled, while the four
        // controls in the second loop stay enabled either way.
        const bool noPort = names.isEmpty();
        for (const char *n : {"SelectSerial", "LoadButton", "SaveButton", "TextArea1"})
            QCOMPARE(w.ctl<QWidget>(n)->isEnabled(), !noPort);
        for (const char *n : {"OpenSerial", "RunButton", "StopButton", "NewButton"})
            QVERIFY(w.ctl<QWidget>(n)->isEnabled());
        QVERIFY(w.windowTitle().endsWith("Built on:  " + App::BuildDate().toString()));

        // With no port, or a row that names none, "Open" opens nothing and does not fail.
        select->setCurrentIndex(-1);
        w.OpenSerial_Action();
        QVERIFY(!w.serial()->isOpen());
    }

    void titleCarriesCreditAndBuildMoment()
    {
        FakePlatform platform;
        Window1 first(platform);
        Window1 second(platform);
        QVERIFY(first.windowTitle().startsWith("Keldra 3.0f"));
        QVERIFY(first.windowTitle().contains("Built on:  "));
        // Strictly longer than name, label and date together, so the title must carry some further
        // text as well.
        QVERIFY(first.windowTitle().length() >
                QString("Keldra 3.0fBuilt on:  ").length() + App::BuildDate().toString().length());
        // Two windows made one after the other must agree, so the moment in the title cannot be
        // the one at which a window was created.
        QCOMPARE(first.windowTitle(), second.windowTitle());
        QVERIFY(!App::BuildDate().toString().isEmpty());
    }

    void openingAndCreatingSendNothing()
    {
        TestWindow t(true);
        QVERIFY(t->serial()->isOpen());
        // Bytes travel with a delay, so an empty record proves something only after giving them
        // time to arrive.
        QTest::qWait(300);
        QCOMPARE(t.board().received(), QByteArray());
        // Pressing "Open" again reopens the port, still without a byte.
        t.click("OpenSerial");
        QVERIFY(t->serial()->isOpen());
        QTest::qWait(50);
        QCOMPARE(t.board().received(), QByteArray());
    }

    void menuBarHasItsItemsInOrder()
    {
        MenuBar1 bar;
        const QList<QAction *> menus = bar.actions();
        QCOMPARE(menus.size(), 2);
        QCOMPARE(menus[0]->text(), QString("&File"));
        QCOMPARE(menus[1]->text(), QString("&Edit"));
        // One expected menu item. An empty caption marks a separator, whose text is then not
        // compared.
        struct Row {
            const char *name, *caption, *shortcut;
        };
        const QList<QList<Row>> expected = {
            {{"OpenPort", "Open Port", ""}, {"FileQuit", "&Quit", "Ctrl+Q"}},
            {{"EditUndo", "&Undo", "Ctrl+Z"},
             {"UntitledMenu1", "", ""},
             {"EditCut", "Cu&t", "Ctrl+X"},
             {"EditCopy", "&Copy", "Ctrl+C"},
             {"EditPaste", "&Paste", "Ctrl+V"},
             {"EditClear", "&Delete", ""},
             {"UntitledMenu0", "", ""},
             {"EditSelectAll", "Select &All", "Ctrl+A"}}};
        for (int m = 0; m < 2; ++m) {
            const QList<QAction *> items = menus[m]->menu()->actions();
            // Equal lengths are established first, as the inner loop indexes the expected rows by
            // the position of the actual items.
            QCOMPARE(items.size(), expected[m].size());
            for (int i = 0; i < items.size(); ++i) {
                const Row &row = expected[m][i];
                QCOMPARE(items[i]->objectName(), QString(row.name));
                QCOMPARE(items[i]->isSeparator(), QString(row.caption).isEmpty());
                if (!items[i]->isSeparator())
                    QCOMPARE(items[i]->text(), QString(row.caption));
                QCOMPARE(items[i]->shortcut(), QKeySequence(QString(row.shortcut)));
            }
        }
    }

    void editItemsActOnTheFocusedControl()
    {
        TestWindow t(true);
        MenuBar1 *bar = new MenuBar1;
        t->attachMenuBar(bar);
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        // A widget has the keyboard focus only in an active window, and activation arrives through
        // the event loop. That is why the focus is waited for below and not checked at once.
        t->activateWindow();
        auto *console = t.ctl<TextArea>("TextArea1");
        console->setPlainText("PRINT 1");
        console->setFocus();
        QTRY_VERIFY(console->hasFocus());
        bar->item("EditSelectAll")->trigger();
        QCOMPARE(console->selectedText(), QString("PRINT 1"));
        // Fills the clipboard with "PRINT 1", the text that the paste further down sends to the
        // board.
        bar->item("EditCopy")->trigger();
        // Only the board changes the console: cut copies, delete and undo change nothing.
        bar->item("EditClear")->trigger();
        bar->item("EditCut")->trigger();
        bar->item("EditUndo")->trigger();
        QCOMPARE(console->toPlainText(), QString("PRINT 1"));
        QCOMPARE(console->selectedText(), QString("PRINT 1"));
        console->setCaretPosition(0);
        // Silenced before the paste, so that an answer from the board cannot alter the console
        // text compared next.
        t.board().setSilent(true);
        bar->item("EditPaste")->trigger();
        QCOMPARE(console->toPlainText(), QString("PRINT 1"));
        // Pasted into the console is typed; "Open Port" has no action of its own.
        bar->item("OpenPort")->trigger();
        QVERIFY(t->serial()->isOpen());
        QTest::qWait(100);
        // The board's record covers the whole test. Exactly one "PRINT 1" means that the paste
        // went out once and that the other menu items sent nothing.
        QCOMPARE(t.board().received(), QByteArray("PRINT 1"));
    }

    void editItemsLeaveReadOnlyControlsAlone()
    {
        TestWindow t(false);
        MenuBar1 *bar = new MenuBar1;
        t->attachMenuBar(bar);
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        t->activateWindow();
        // A control on a hidden page cannot hold the focus, so its page has to come up before
        // setFocus().
        t.showPage(2);
        auto *field = t.ctl<QLineEdit>("TextField7");
        QVERIFY(field->isReadOnly());
        field->setText("HIGH");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Differs from the field's text on purpose: a paste that got through would show in the
        // field, and finding "HIGH" on the clipboard later proves that the copy replaced it.
        QGuiApplication::clipboard()->setText("PASTED");
        for (const char *item : {"EditPaste", "EditCut", "EditClear", "EditUndo"})
            bar->item(item)->trigger();
        QCOMPARE(field->text(), QString("HIGH"));
        bar->item("EditSelectAll")->trigger();
        bar->item("EditCopy")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("HIGH"));

        // "Delete" removes a selection only, never the character after the caret.
        t.showPage(1);
        auto *name = t.ctl<QLineEdit>("SaveName");
        name->setText("ABC");
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        // The caret stands before the A with nothing selected, where a plain Delete key would
        // leave "BC".
        name->setCursorPosition(0);
        bar->item("EditClear")->trigger();
        QCOMPARE(name->text(), QString("ABC"));
        // Start 1, length 1 selects the B alone, so deleting leaves "AC".
        name->setSelection(1, 1);
        bar->item("EditClear")->trigger();
        QCOMPARE(name->text(), QString("AC"));
    }

    void tabKeyWalksTheUtilityPageInOrder()
    {
        TestWindow t(false);
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        t->activateWindow();
        t.showPage(1);
        QWidget *first = t.ctl<QWidget>("Listbox1");
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QStringList chain;
        for (int i = 0; i < 4; ++i) {
            // Each key goes to whichever widget has the focus now, so every press continues from
            // where the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            // A text area's viewport or a line edit inside a combo box stands for its control.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            chain << (focus ? focus->objectName() : QString());
        }
        // Listbox1 is the starting point and so not in the chain. The first Tab already leaves it,
        // so the table must hand the key on instead of moving between its cells.
        QCOMPARE(chain, (QStringList{"TransferStatus", "SelA", "SelB", "SaveName"}));
    }

    void sizeLimitsAreThoseOfTheContentArea()
    {
        TestWindow t(false);
        MenuBar1 *bar = new MenuBar1;
        t->attachMenuBar(bar);
        // Far below the minimum. With a menu bar attached the window and its content may differ in
        // size, so the limit is checked on the content area: 64 by 64 is what must remain.
        t->resize(10, 10);
        QTest::qWait(20);
        QCOMPARE(t->content()->size(), QSize(64, 64));
        QCOMPARE(t->content()->maximumSize(), QSize(32000, 32000));
    }

    void linkLabelsOpenTheirPagesOnThePress()
    {
        TestWindow t(false);
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        auto press = [&](const char *name) {
            // Sends a press without a release, so a label that waited for the full click would
            // open nothing.
            QTest::mousePress(t.ctl<QWidget>(name), Qt::LeftButton, {}, QPoint(5, 5));
        };
        press("Label2");
        press("Label23");
        press("Label1");
        press("Label1");
        const auto &urls = t.platform().openedUrls;
        // Four presses give four entries, so pressing the same label twice opens its page twice.
        // The entries follow the order of the presses: Label2 and Label23 share one address,
        // Label1 has another.
        QCOMPARE(urls.size(), 4);
        QCOMPARE(urls[0], urls[1]);
        QVERIFY(urls[0] != urls[2]);
        QCOMPARE(urls[2], urls[3]);
        QCOMPARE(urls[2], QUrl("https://mmbasic.com/"));
        QCOMPARE(urls[0].host(), QString("harrowline.example"));
        QCOMPARE(t.board().received(), QByteArray());
    }

    void everyWayOutClosesThePortAndEndsWithStatusZero_data()
    {
        // The words are matched by the chain of comparisons in the test; "close" is the one its
        // last branch handles.
        QTest::addColumn<QString>("way");
        QTest::newRow("exit button") << "exit";
        QTest::newRow("quit item") << "quit";
        QTest::newRow("quit shortcut") << "shortcut";
        QTest::newRow("close box") << "close";
    }

    void everyWayOutClosesThePortAndEndsWithStatusZero()
    {
        QFETCH(QString, way);
        TestWindow t(true);
        MenuBar1 *bar = new MenuBar1;
        t->attachMenuBar(bar);
        QVERIFY(QTest::qWaitForWindowExposed(&t.window()));
        QVERIFY(t->serial()->isOpen());
        // Runs once exec() below is processing events. Leaving before that would have no effect,
        // since a loop that has not started cannot be ended. The captured locals outlive the call
        // because exec() returns within this function.
        QTimer::singleShot(0, [&] {
            if (way == "exit")
                t.click("ExitButton");
            else if (way == "quit")
                bar->item("FileQuit")->trigger();
            else if (way == "shortcut")
                QTest::keyClick(&t.window(), Qt::Key_Q, Qt::ControlModifier);
            else
                t->close();
        });
        // If a way out fails to end the loop, this ends it after three seconds with status 99, so
        // the comparison with 0 fails and the test run does not hang.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { qApp->exit(99); });
        watchdog.start(3000);
        QCOMPARE(qApp->exec(), 0);
        // The window is a local and still exists after the loop has ended, so the port must have
        // been closed by the way out and not by the window's destruction.
        QVERIFY(!t->serial()->isOpen());
        QCOMPARE(t.board().received(), QByteArray());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code is included after
// it, where the full definition is known.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
