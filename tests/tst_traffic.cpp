#include "support/LinkProbe.h"
#include "support/TestWindow.h"

#include "app/MenuBar1.h"
#include "link/DebugWindow.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "ui/DisplayLines.h"
#include "ui/PaneView.h"
#include "ui/TextArea.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace LinkProbe;

namespace
{
// Counts the paint events of a widget.
class PaintCounter : public QObject
{
  public:
    PaintCounter(QWidget *widget, int &count) : m_count(count) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint;
        return false;
    }

  private:
    int &m_count;
};
} // namespace

// The traffic window: the entries of its three panes, its clear buttons, and when it exists
// and shows.
class TestTraffic : public QObject
{
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void receivedBytesMakeTheirEntries_data();
    void receivedBytesMakeTheirEntries();
    void typedKeysMakeTheirEntries_data();
    void typedKeysMakeTheirEntries();
    void eachClearEmptiesOnlyItsPane_data();
    void eachClearEmptiesOnlyItsPane();

    void createdHiddenAtTheFirstWatchTick();
    void checkBoxShowsAndHidesKeepingTheText();
    void closeBoxOnlyHides();
    void hexPaneShowsLinesAndKeepsItsText();
    void carriageReturnAndLineFeedAreALineBreakEach();
    void userEditBecomesThePaneText();
    void floodIsShownInSlicesAndWhole();
    void longRunWithoutLineFeedIsFastAndExact();
    void userEditAfterALongRunLeavesOutTheSoftBreaks();
    void selectAllAndCopyGiveTheLinesShown();
    void scrollBarRepaintsWhenItsHandleMoves();
    void receiveBufferSearchesItsTextAndTheBytesAfterIt_data();
    void receiveBufferSearchesItsTextAndTheBytesAfterIt();
    void receiveBufferFindsLettersInEitherCaseAsTheToolkitDoes();
    void paneSizeAndTextFromAfterEveryChange_data();
    void paneSizeAndTextFromAfterEveryChange();

  private:
    Window1 &w() { return m_t->window(); }
    DebugWindow *traffic() { return w().session().trafficWindow(); }
    QCheckBox *checkBox() { return m_t->ctl<QCheckBox>("CheckBox1"); }
    void receive(const QByteArray &bytes);

    std::unique_ptr<TestWindow> m_t;
};

void TestTraffic::init()
{
    m_t = std::make_unique<TestWindow>();
    m_t->showPage(2); // bytes go only into the panes
}

void TestTraffic::cleanup()
{
    m_t.reset();
}

void TestTraffic::receive(const QByteArray &bytes)
{
    const int expected = int(traffic()->hexBuffer()->text().size() + hexEntries(bytes).size());
    m_t->board().send(bytes);
    QVERIFY(
        m_t->board().waitFor([&] { return traffic()->hexBuffer()->text().size() >= expected; }));
}

void TestTraffic::receivedBytesMakeTheirEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("hex");
    QTest::newRow("OK and a line feed") << QByteArray("OK\n") << "OK\n"
                                        << "4F 4B A ";
    QTest::newRow("zero") << QByteArray(1, '\0') << QString(QChar(0)) << "0 ";
    QTest::newRow("CR stored nowhere") << QByteArray("1\r\n") << "1\n"
                                       << "31 A ";
    QTest::newRow("high bytes") << QByteArray("\x80\xff") << QString("\u0080\u00ff") << "80 FF ";
}

void TestTraffic::receivedBytesMakeTheirEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, buffer);
    QFETCH(QString, hex);
    receive(bytes);
    QCOMPARE(traffic()->buffer()->text(), buffer);
    QCOMPARE(traffic()->hexBuffer()->text(), hex);
    QCOMPARE(traffic()->bufferOut()->text(), QString());
}

void TestTraffic::typedKeysMakeTheirEntries_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("a") << int(Qt::Key_A) << "a"
                       << "a 61\r";
    // An empty line, then a blank and D.
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r"
                            << "\r D\r";
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b"
                               << "\b 8\r";
    QTest::newRow("Latin-1 letter")
        << int(Qt::Key_Eacute) << QString(QChar(0xE9)) << QString(QChar(0xE9)) + " E9\r";
    // Beyond Latin-1 a typographic character goes out as its plain form.
    QTest::newRow("en dash") << int(Qt::Key_unknown) << QString(QChar(0x2013)) << "- 2D\r";
}

void TestTraffic::typedKeysMakeTheirEntries()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, entry);
    m_t->showPage(0);
    m_t->board().setSilent(true);
    type(w(), key, Qt::NoModifier, text);
    type(w(), Qt::Key_A, Qt::NoModifier, "a");
    QCOMPARE(traffic()->bufferOut()->text(), entry + "a 61\r");
    // What buttons send is not logged.
    m_t->click("RunButton");
    QCOMPARE(traffic()->bufferOut()->text(), entry + "a 61\r");
}

void TestTraffic::eachClearEmptiesOnlyItsPane_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("left"); // Buffer, HexBuffer, BufferOut
    QTest::newRow("over HexBuffer") << "BevelButton1" << QStringList{"ab", "", "k 6B\r"};
    QTest::newRow("over Buffer") << "BevelButton2" << QStringList{"", "61 62 ", "k 6B\r"};
    QTest::newRow("over BufferOut") << "BevelButton3" << QStringList{"ab", "61 62 ", ""};
}

void TestTraffic::eachClearEmptiesOnlyItsPane()
{
    QFETCH(QString, button);
    QFETCH(QStringList, left);
    traffic()->bufferOut()->setText("k 6B\r");
    receive("ab");
    traffic()->findChild<QPushButton *>(button)->click();
    QCOMPARE(traffic()->buffer()->text(), left.at(0));
    QCOMPARE(traffic()->hexBuffer()->text(), left.at(1));
    QCOMPARE(traffic()->bufferOut()->text(), left.at(2));
    QCOMPARE(m_t->board().received(), QByteArray());
}

void TestTraffic::createdHiddenAtTheFirstWatchTick()
{
    m_t = std::make_unique<TestWindow>(false);
    QVERIFY(!w().session().hasTrafficWindow());
    QTimer *watch = m_t->timer("Timer100");
    QVERIFY(watch->isActive());
    QCOMPARE(watch->interval(), 5000);
    tick(watch);
    QVERIFY(w().session().hasTrafficWindow());
    QVERIFY(!traffic()->isVisible());
    QVERIFY(!checkBox()->isChecked());
}

void TestTraffic::checkBoxShowsAndHidesKeepingTheText()
{
    m_t = std::make_unique<TestWindow>();
    QVERIFY(!w().session().hasTrafficWindow());
    checkBox()->click();
    QVERIFY(w().session().hasTrafficWindow());
    QVERIFY(traffic()->isVisible());
    for (ReceivePane *pane : {traffic()->buffer(), traffic()->hexBuffer()})
        QCOMPARE(pane->view()->toPlainText(), QString());
    QCOMPARE(traffic()->bufferOut()->view()->toPlainText(), QString());

    checkBox()->click();
    QVERIFY(!traffic()->isVisible());
    m_t->showPage(2);
    receive("while hidden");
    checkBox()->click();
    QVERIFY(traffic()->isVisible());
    QTRY_COMPARE(traffic()->buffer()->view()->toPlainText(), QString("while hidden"));
}

void TestTraffic::closeBoxOnlyHides()
{
    checkBox()->click();
    receive("kept");
    QVERIFY(traffic()->close());
    QVERIFY(w().session().hasTrafficWindow());
    QVERIFY(!traffic()->isVisible());
    QVERIFY(checkBox()->isChecked()); // the box stays as it was
    QCOMPARE(traffic()->buffer()->text(), QString("kept"));
    receive("more");
    QCOMPARE(traffic()->buffer()->text(), QString("keptmore"));
}

void TestTraffic::hexPaneShowsLinesAndKeepsItsText()
{
    checkBox()->click();
    QByteArray bytes;
    for (int i = 0; i < 40; ++i)
        bytes += char('0' + i % 10);
    receive(bytes);
    ReceivePane *hex = traffic()->hexBuffer();
    QCOMPARE(hex->text(), hexEntries(bytes)); // one unbroken run of entries
    hex->flush();
    const QStringList lines = hex->view()->toPlainText().split('\n');
    QCOMPARE(lines.size(), 3); // sixteen entries to a line
    QCOMPARE(lines.at(0), hexEntries(bytes.left(16)).chopped(1));
    QCOMPARE(lines.at(2), hexEntries(bytes.mid(32)));
}

void TestTraffic::carriageReturnAndLineFeedAreALineBreakEach()
{
    // As the status log and the typed-keys pane show them: a CR and an LF each end a line.
    checkBox()->click();
    TextPane *out = traffic()->bufferOut();
    out->setText("a\r\nb\rc\nd");
    out->flush();
    QCOMPARE(out->view()->toPlainText().split('\n'), (QStringList{"a", "", "b", "c", "d"}));
    QCOMPARE(out->text(), QString("a\r\nb\rc\nd"));
}

void TestTraffic::userEditBecomesThePaneText()
{
    checkBox()->click();
    QByteArray bytes(20, 'x');
    receive(bytes);
    for (ReceivePane *pane : {traffic()->buffer(), traffic()->hexBuffer()}) {
        pane->flush();
        const QString before = pane->text();
        PaneView *view = pane->view();
        view->moveCaretToEnd();
        QTest::keyClicks(view, "Z");
        QCOMPARE(pane->text(), before + "Z");
    }
    receive("y");
    QCOMPARE(traffic()->buffer()->text(), QString(20, 'x') + "Zy");
    // In the middle, with a selection replaced, and taken back with Backspace.
    ReceivePane *buffer = traffic()->buffer();
    buffer->view()->setCaretPosition(2);
    buffer->view()->setCaretPosition(5, true);
    QTest::keyClicks(buffer->view(), "ab");
    QCOMPARE(buffer->text(), QString("xxab") + QString(15, 'x') + "Zy");
    QTest::keyClick(buffer->view(), Qt::Key_Backspace);
    QCOMPARE(buffer->text(), QString("xxa") + QString(15, 'x') + "Zy");
    // A character beyond Latin-1 has no byte: it is not taken.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)));
    QCoreApplication::sendEvent(buffer->view(), &euro);
    QCOMPARE(buffer->text(), QString("xxa") + QString(15, 'x') + "Zy");
}

void TestTraffic::floodIsShownInSlicesAndWhole()
{
    // The typed-keys pane holds its text in its widget, which a long text reaches in slices.
    checkBox()->click();
    TextPane *out = traffic()->bufferOut();
    out->setText(QString("1 ").repeated(100000));
    out->append(QString("2 ").repeated(200000));
    // Passes of the event loop that find the text partly shown.
    int between = 0;
    QTimer probe;
    connect(&probe, &QTimer::timeout, this,
            [&] { between += out->isPending() && out->view()->source()->size() > 0; });
    probe.start(0);
    QTRY_VERIFY_WITH_TIMEOUT(!out->isPending(), 10000);
    QVERIFY(between > 0);
    QCOMPARE(out->view()->toPlainText(), out->text());
}

void TestTraffic::longRunWithoutLineFeedIsFastAndExact()
{
    // Binary data or a loop printing without line feeds, captured with the window shown: the
    // receive buffer used to grow one paragraph, laid out again whole on every update.
    checkBox()->click();
    QByteArray bytes;
    for (int i = 0; i < 512 * 1024; ++i)
        bytes += char('a' + i % 26);
    QElapsedTimer clock;
    clock.start();
    m_t->board().send(bytes);
    const auto done = [&] {
        return traffic()->buffer()->text().size() == bytes.size() &&
               !traffic()->buffer()->isPending() && !traffic()->hexBuffer()->isPending();
    };
    QTRY_VERIFY_WITH_TIMEOUT(done(), 300000);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QCOMPARE(traffic()->buffer()->text(), QString::fromLatin1(bytes));
    QCOMPARE(traffic()->hexBuffer()->text(), hexEntries(bytes));
    QCOMPARE(traffic()->buffer()->lineCount(), bytes.size() / DisplayLines::SoftBreakChars);
    QVERIFY(traffic()->buffer()->view()->endVisible());
}

void TestTraffic::userEditAfterALongRunLeavesOutTheSoftBreaks()
{
    checkBox()->click();
    const QByteArray bytes(1000, 'x');
    receive(bytes);
    ReceivePane *pane = traffic()->buffer();
    pane->flush();
    PaneView *view = pane->view();
    QCOMPARE(view->toPlainText().count('\n'), 3); // the display breaks the run
    view->moveCaretToEnd();
    QTest::keyClicks(view, "Z");
    QCOMPARE(pane->text(), QString(1000, 'x') + "Z");
    receive("y");
    QCOMPARE(pane->text(), QString(1000, 'x') + "Zy");
    // The hex pane's breaks after every sixteenth entry stay blanks of its text.
    ReceivePane *hex = traffic()->hexBuffer();
    hex->flush();
    hex->view()->moveCaretToEnd();
    QTest::keyClicks(hex->view(), "Z");
    QCOMPARE(hex->text(), hexEntries(bytes + "y") + "Z");
}

void TestTraffic::selectAllAndCopyGiveTheLinesShown()
{
    checkBox()->click();
    const QByteArray bytes = "ab\ncd" + QByteArray(300, 'x');
    receive(bytes);
    ReceivePane *buffer = traffic()->buffer();
    buffer->view()->setFocus();
    QTest::keyClick(buffer->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(buffer->view(), Qt::Key_C, Qt::ControlModifier);
    // The long run is shown in lines of 256 characters, and copied as it came.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromLatin1(bytes));
    // A part of it, taken with the keys.
    buffer->view()->setCaretPosition(1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(buffer->view(), Qt::Key_Right, Qt::ShiftModifier);
    buffer->view()->copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("b\nc"));
    QCOMPARE(buffer->text(), QString::fromLatin1(bytes)); // copying changes nothing

    // The hex pane through the Edit menu, as the focused text control.
    ReceivePane *hex = traffic()->hexBuffer();
    MenuBar1 bar;
    traffic()->activateWindow();
    hex->view()->setFocus();
    QTRY_VERIFY(hex->view()->hasFocus());
    bar.findChild<QAction *>("EditSelectAll")->trigger();
    bar.findChild<QAction *>("EditCopy")->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    QCOMPARE(lines.size(), int(bytes.size() + 15) / 16);
    QCOMPARE(lines.first(), hexEntries(bytes.left(16)).chopped(1));
}

void TestTraffic::scrollBarRepaintsWhenItsHandleMoves()
{
    checkBox()->click();
    ReceivePane *buffer = traffic()->buffer();
    QScrollBar *bar = buffer->view()->verticalScrollBar();
    int paints = 0;
    PaintCounter counter(bar, paints);
    const auto grow = [&](int lines) {
        buffer->setText(buffer->text() + QString("line\n").repeated(lines));
        buffer->flush();
        QCoreApplication::processEvents();
    };
    grow(20000);
    QTRY_VERIFY(paints > 0);
    QCOMPARE(bar->value(), bar->maximum()); // at the end, and it stays there
    // Its handle is at the bottom pixel for pixel: growing further leaves it as it looks.
    paints = 0;
    grow(10);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(paints, 0);
    // Moved, it shows where it is, and it alone repaints: it draws every pixel of its own, the
    // same on any background, so the pane's frame beneath it need not be drawn first.
    int framePaints = 0;
    PaintCounter frameCounter(buffer->view(), framePaints);
    bar->setValue(0);
    QTRY_VERIFY(paints > 0);
    QCOMPARE(framePaints, 0);
    QImage drawn[2];
    const QColor backgrounds[2] = {Qt::magenta, Qt::green};
    for (int i = 0; i < 2; ++i) {
        drawn[i] = QImage(bar->size(), QImage::Format_ARGB32);
        drawn[i].fill(backgrounds[i]);
        bar->render(&drawn[i]);
    }
    QVERIFY(drawn[0] == drawn[1]);
}

void TestTraffic::receiveBufferSearchesItsTextAndTheBytesAfterIt_data()
{
    // What a feature set the receive buffer to, what arrived after it, and what is looked for.
    QTest::addColumn<QString>("own");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("contains");
    QTest::addColumn<bool>("endsWith");
    QTest::newRow("in the bytes") << "" << QByteArray("x Press any key ...") << "PRESS ANY KEY ..."
                                  << true << true;
    QTest::newRow("across the seam")
        << "DuinoM" << QByteArray("ite MMBasic") << "DUINOMITE" << true << false;
    QTest::newRow("ending across the seam")
        << "PRESS ANY" << QByteArray(" KEY ...") << "press any key ..." << true << true;
    QTest::newRow("in the own text only")
        << "DuinoMite" << QByteArray("\n> ") << "duinomite" << true << false;
    QTest::newRow("nowhere") << "Duino" << QByteArray(" Mite") << "duinomite" << false << false;
}

void TestTraffic::receiveBufferSearchesItsTextAndTheBytesAfterIt()
{
    QFETCH(QString, own);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, contains);
    QFETCH(bool, endsWith);
    ReceivePane *buffer = traffic()->buffer();
    buffer->setText(own);
    receive(bytes);
    QCOMPARE(buffer->text(), own + QString::fromLatin1(bytes));
    const QByteArray latin1 = text.toLatin1();
    QCOMPARE(buffer->contains(QLatin1String(latin1), Qt::CaseInsensitive), contains);
    QCOMPARE(buffer->endsWith(QLatin1String(latin1), Qt::CaseInsensitive), endsWith);
    QCOMPARE(buffer->contains(QLatin1String(latin1)), false); // another case
    QCOMPARE(buffer->lastCharacter(), int(buffer->text().back().unicode()));
}

void TestTraffic::receiveBufferFindsLettersInEitherCaseAsTheToolkitDoes()
{
    // Every received byte value against every character looked for, in a text of its own and in
    // the received bytes, as QLatin1String::contains() finds it, letter case ignored or not.
    ReceivePane *buffer = traffic()->buffer();
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QLatin1String text(&byte, 1);
        for (const bool received : {false, true}) {
            buffer->setText(received ? QString() : QString(QChar(b)));
            if (received && b != '\r')
                receive(QByteArray(1, byte));
            else if (received)
                continue; // a CR is not kept
            for (int n = 1; n < 256; ++n) {
                const char c = char(n);
                const QLatin1String s(&c, 1);
                for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                    if (buffer->contains(s, cs) != text.contains(s, cs))
                        QFAIL(qPrintable(QStringLiteral("byte %1, looked for %2, case %3")
                                             .arg(b)
                                             .arg(n)
                                             .arg(int(cs))));
                }
            }
        }
    }
}

void TestTraffic::paneSizeAndTextFromAfterEveryChange_data()
{
    // Steps, each applied to both receive panes where it can be: "r" and bytes received, "C"
    // the two CLR buttons, "c" a feature empties them, "s" and a text set, "k" and keys typed
    // at the third character, "e" and from,to,text an edit replacing characters.
    QTest::addColumn<QList<QByteArray>>("steps");
    QByteArray everyValue;
    for (int i = 0; i < 256; ++i)
        everyValue += char(i);
    QTest::newRow("bytes of every value") << QList<QByteArray>{"r" + everyValue};
    QTest::newRow("bytes, CLR, bytes")
        << QList<QByteArray>{"rab\n\x01\x0f\x10", "C", "r\xff\x00z", "C", "C"};
    QTest::newRow("emptied by a feature, then bytes")
        << QList<QByteArray>{"r" + everyValue, "c", "r\x05\x50\n", "c"};
    QTest::newRow("set to a text, then bytes")
        << QList<QByteArray>{"r\x0a\x0b", "sA B\nC", "r\x0c\xc0", "s", "r\x01"};
    QTest::newRow("typed into, then bytes")
        << QList<QByteArray>{"rabcdef\x02", "kXY", "r\x03\x30", "k\b\b\b", "r0"};
    QTest::newRow("replaced, then bytes") << QList<QByteArray>{
        "r" + everyValue, "e1,40,xyz", "r\x04", "e0,2,", "e5,5,q", "e0,999,", "r\x40\x04"};
}

void TestTraffic::paneSizeAndTextFromAfterEveryChange()
{
    QFETCH(QList<QByteArray>, steps);
    checkBox()->click(); // shown, so that keys can be typed into the panes
    const QList<ReceivePane *> panes{traffic()->buffer(), traffic()->hexBuffer()};
    for (const QByteArray &step : steps) {
        const QByteArray arg = step.mid(1);
        switch (step.at(0)) {
        case 'r':
            receive(arg);
            break;
        case 'C':
            traffic()->findChild<QPushButton *>("BevelButton1")->click();
            traffic()->findChild<QPushButton *>("BevelButton2")->click();
            break;
        case 'c':
            w().session().sendAfresh(QString());
            traffic()->hexBuffer()->clear();
            break;
        case 's':
            for (ReceivePane *pane : panes)
                pane->setText(QString::fromLatin1(arg));
            break;
        case 'k':
            for (ReceivePane *pane : panes) {
                pane->flush();
                pane->view()->setCaretPosition(3);
                QTest::keyClicks(pane->view(), QString::fromLatin1(arg));
            }
            break;
        default: {
            const QList<QByteArray> edit = arg.split(',');
            for (ReceivePane *pane : panes)
                pane->replace(edit.at(0).toInt(), edit.at(1).toInt(), edit.at(2));
            break;
        }
        }
        for (ReceivePane *pane : panes)
            QVERIFY2(pane->size() == pane->text().size(),
                     qPrintable(QStringLiteral("%1 after \"%2\": %3, its text %4")
                                    .arg(pane->view()->objectName(), QString::fromLatin1(step))
                                    .arg(pane->size())
                                    .arg(pane->text().size())));
        // A reader that starts part-way gets what the whole text holds from there on.
        for (ReceivePane *pane : panes) {
            const QString whole = pane->text();
            for (const qint64 from : {qint64(0), qint64(1), qint64(3), pane->size() / 2,
                                      pane->size() - 1, pane->size(), pane->size() + 5})
                QVERIFY2(pane->textFrom(from) == whole.mid(from),
                         qPrintable(QStringLiteral("%1 from %2 after \"%3\"")
                                        .arg(pane->view()->objectName())
                                        .arg(from)
                                        .arg(QString::fromLatin1(step))));
        }
    }
}

QTEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
