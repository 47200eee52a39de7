#include "link/SerialLink.h"
#include "link/TextPane.h"
#include "pins/PinButtons.h"
#include "pins/PinReadback.h"
#include "pins/PinRow.h"
#include "support/SimPins.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"
#include "ui/NameResolver.h"
#include "ui/ShapeWidget.h"
#include "ui/TabPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace
{

// Index of the page in the tab panel; init() shows it before each test.
constexpr int DirectIoPage = 2;
// Colours are written 0xRRGGBB without alpha, the form in which fillColor() and captionColour()
// are compared.
constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Red = 0xFF0000;
constexpr unsigned Black = 0x000000;
constexpr unsigned Yellow = 0xFFFF00;

// Both ends of a range count: {1, 10} and {35, 40} give 10 + 6 = 16 pins.
QList<int> pinsIn(std::initializer_list<std::pair<int, int>> ranges)
{
    QList<int> pins;
    for (const auto &[first, last] : ranges) {
        for (int pin = first; pin <= last; ++pin)
            pins << pin;
    }
    return pins;
}

// rgb() carries an opaque alpha in its top byte, so black comes as 0xFF000000; the mask brings it
// to 0x000000.
unsigned captionColour(const QPushButton *button)
{
    return button->palette().color(QPalette::ButtonText).rgb() & 0xFFFFFF;
}

} // namespace

// The "Direct I/O" page against the simulated board: what each selector and button puts on the
// wire, and what the readback makes of the board's answers.
class TestPins : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }
    void init();
    void cleanup();

    void creatingTheWindowSendsNothing();
    void rowsStandWhereDesigned();

    void eachIndexSendsItsCommands_data();
    void eachIndexSendsItsCommands();
    void indexNamingNoItemSendsNothing();
    void textTypedIntoASelectorNeverGoesOut();
    void driveTogglesByTheValueField();

    void readback_data();
    void readback();
    void readbackTrimsThePrompt_data();
    void readbackTrimsThePrompt();
    void readbackOfOtherAnswers_data();
    void readbackOfOtherAnswers();
    void lastRequestWins();
    void readbackShowsBySelectorAtTheTick();
    void stretchedPeriodIsKept();

    void ledTogglesByItsCaptionColour();
    void ledWithThePortClosedStillToggles();
    void firmwareJumper_data();
    void firmwareJumper();

  private:
    // Looks the controls up anew on each call. What is set through one PinRow is seen through the
    // next, because the state lives in the window's widgets.
    PinRow row(int pin)
    {
        NameResolver names(m_t->window(), QStringLiteral("the pin test"));
        return PinRow(names, pin);
    }
    // A combo box signals a change of index and nothing when the index is already current, so
    // choosing the same item twice sends one command.
    void choose(int pin, int index) { row(pin).selector()->setCurrentIndex(index); }
    void press(const QString &button) { m_t->click(button); }
    void press(int pin) { press(QStringLiteral("BevelButton%1").arg(pin)); }
    SimBoard &board() { return m_t->board(); }
    QTimer *timer4() { return m_t->timer(QStringLiteral("Timer4")); }
    QString buffer() { return m_t->receiveBuffer()->text(); }
    // The board has echoed the last line and prompted again, so the next request starts from a
    // quiet line.
    bool settled()
    {
        // A pin handler empties the buffer before it sends, so after a choice or a press that
        // sends something, a prompt found here belongs to that command and not to an earlier one.
        return board().waitFor([this] { return buffer().endsWith("> "); });
    }
    // The timer stops when it fires, which ends the wait. A timer that was never started also
    // passes, so tests that need proof of a start check isActive() first. A test that lengthens
    // the period must keep it below the timeout.
    bool readbackDone(int timeoutMs = 3000)
    {
        return board().waitFor([this] { return !timer4()->isActive(); }, timeoutMs);
    }
    // Everything the program wrote, once `expected` has had time to arrive in full.
    QByteArray wireAfter(const QByteArray &expected)
    {
        // Once the expected number of bytes is in, a further 30 ms lets surplus bytes arrive too,
        // so a command sent twice shows up in the comparison.
        board().waitForBytes(expected.size());
        QTest::qWait(30);
        return board().received();
    }
    // Sets up what the board will answer: "level=1", "reading=3.25", "answer=1abc", "silent",
    // "refused=Invalid pin" (as a real console refuses, in terminal sequences).
    void setWorld(int pin, const QString &world);

    std::unique_ptr<TestWindow> m_t;
    std::unique_ptr<SimPins> m_pins;
};

// Runs before each test and each data row, so no state of window or board passes from one to the
// next. The pins are built on the board that the window holds, hence the order.
void TestPins::init()
{
    m_t = std::make_unique<TestWindow>();
    m_t->showPage(DirectIoPage);
    m_pins = std::make_unique<SimPins>(board());
}

// The reverse of init(): the pins go before the window whose board they work on.
void TestPins::cleanup()
{
    m_pins.reset();
    m_t.reset();
}

void TestPins::setWorld(int pin, const QString &world)
{
    const QString key = world.section(QLatin1Char('='), 0, 0);
    const QString value = world.section(QLatin1Char('='), 1);
    if (key == QLatin1String("level"))
        m_pins->setLevel(pin, value.toInt());
    else if (key == QLatin1String("reading"))
        m_pins->setReading(pin, value);
    else if (key == QLatin1String("answer"))
        m_pins->setAnswer(pin, value);
    else if (key == QLatin1String("silent"))
        board().setSilent(true);
    else if (key == QLatin1String("refused"))
        board().refuse(QStringLiteral("PRINT PIN(%1)").arg(pin), value,
                       SimBoard::ErrorForm::Terminal);
}

void TestPins::creatingTheWindowSendsNothing()
{
    // Every pin handler empties the receive buffer, which brings the traffic window into being:
    // had one run while the window was made, the traffic window would exist by now.
    QVERIFY(!m_t->window().session().hasTrafficWindow());
    // Pin 0 is looked at apart from these, since its row is used here for an indicator alone,
    // beside the LED's button.
    for (int pin = 1; pin <= 40; ++pin) {
        const PinRow r = row(pin);
        QCOMPARE(r.listIndex(), 0);
        QCOMPARE(r.selector()->currentText(), QString());
        QCOMPARE(r.indicator()->fillColor(), White);
        QCOMPARE(r.value(), QString());
    }
    QCOMPARE(row(0).indicator()->fillColor(), White);
    QCOMPARE(captionColour(m_t->ctl<QPushButton>("BevelButton0")), PinButtons::LedNextHigh);
    QCOMPARE(m_t->window().session().state.iobutton, 0);
    QVERIFY(!timer4()->isActive());
    // Bytes on their way get time to arrive; without the wait an empty result would prove little.
    QTest::qWait(50);
    QCOMPARE(board().received(), QByteArray());
}

// The design table holds window coordinates; here the made controls are checked where the
// page shows them, whole, inside the page.
void TestPins::rowsStandWhereDesigned()
{
    // Visibility is checked below, which works for this page because init() has brought it to the
    // front.
    QWidget *page = m_t->window().tabPanel()->widget(DirectIoPage);
    int checked = 0;
    for (QObject *object : m_t->window().controlsInOrder()) {
        auto *w = qobject_cast<QWidget *>(object);
        const ControlDesign *d = m_t->window().designOf(object->objectName());
        // Passes over objects that are not widgets, have no design entry or lie outside the page,
        // and those whose name starts with "Line".
        if (!w || !d || !page->isAncestorOf(w) || object->objectName().startsWith("Line"))
            continue;
        const QByteArray name = object->objectName().toLatin1();
        // The widget's own corner is mapped to the window's content, so a control nested in
        // another one is still compared in design coordinates.
        const QRect placed(w->mapTo(m_t->window().content(), QPoint()), w->size());
        QVERIFY2(placed == QRect(d->left, d->top, d->width, d->height), name.constData());
        // Separator2 lies partly inside its label by design; everything else is whole.
        if (w->parentWidget() == page)
            QVERIFY2(page->rect().contains(w->geometry()), name.constData());
        QVERIFY2(w->isVisible(), name.constData());
        ++checked;
    }
    // Guards against an empty pass: if the filter above skipped nearly everything, the loop would
    // have nothing to fail on.
    QVERIFY(checked > 160);
}

void TestPins::eachIndexSendsItsCommands_data()
{
    QTest::addColumn<QList<int>>("pins");
    QTest::addColumn<QList<int>>("codes"); // by selector index
    QTest::addColumn<QString>("roles");    // by selector index: R read, D drive, - nothing

    // Position in codes and in roles is the selector index. For the counter pins, index 4 sends
    // function 5 and its button reads, while index 5 sends function 8 and its button drives. The
    // three groups hold 16, 4 and 20 pins and cover 1 to 40 without overlap.
    QTest::newRow("analog") << pinsIn({{1, 10}, {35, 40}}) << QList<int>{0, 1, 2, 8}
                            << QStringLiteral("-RRD");
    QTest::newRow("counter") << pinsIn({{11, 14}}) << QList<int>{0, 2, 3, 4, 5, 8, 9}
                             << QStringLiteral("-RRRRDD");
    QTest::newRow("digital") << pinsIn({{15, 34}}) << QList<int>{0, 2, 8, 9}
                             << QStringLiteral("-RDD");
}

void TestPins::eachIndexSendsItsCommands()
{
    QFETCH(QList<int>, pins);
    QFETCH(QList<int>, codes);
    QFETCH(QString, roles);

    // Collects the commands of all the row's pins and is compared once at the end, so the order
    // across pins is checked too.
    QByteArray expected;
    for (const int pin : pins) {
        QCOMPARE(row(pin).selector()->count(), codes.size());
        // Index 0 is already chosen at start, so it comes last to be a change.
        QList<int> order;
        for (int index = 1; index < codes.size(); ++index)
            order << index;
        order << 0;
        for (const int index : order) {
            // For pin 15 the first rounds give SETPIN 15, 2 and PRINT PIN(15), then SETPIN 15, 8
            // and PIN(15) = 1. Each drive is a 1 because the choice just before it emptied the
            // value field that decides the level.
            choose(pin, index);
            expected += QStringLiteral("SETPIN %1, %2\r").arg(pin).arg(codes[index]).toLatin1();
            press(pin);
            const QChar role = roles.at(index);
            if (role == QLatin1Char('R'))
                expected += QStringLiteral("PRINT PIN(%1)\r").arg(pin).toLatin1();
            else if (role == QLatin1Char('D'))
                expected += QStringLiteral("PIN(%1) = 1\r").arg(pin).toLatin1(); // field emptied
            // Holds for the blank item as well: its button sends nothing but still takes over the
            // request and starts the timer.
            QCOMPARE(m_t->window().session().state.iobutton, pin);
            QVERIFY(timer4()->isActive());
        }
    }
    QCOMPARE(wireAfter(expected), expected);
    // The board took the function of the last choice, the blank item's 0.
    QCOMPARE(board().pinFunction(pins.last()), QStringLiteral("0"));
}

void TestPins::indexNamingNoItemSendsNothing()
{
    // Starts from a driving function, so that index -1 is a real change for the selector.
    choose(20, 2);
    QVERIFY(settled());
    row(20).setValue(QStringLiteral("5"));
    row(20).setIndicator(Yellow);
    board().clearReceived();
    press(7); // a readback pending for another pin must survive the change; sends nothing

    // Losing the item clears the row and the buffer, yet sends nothing and leaves the pending
    // request with pin 7.
    choose(20, -1);
    QCOMPARE(row(20).indicator()->fillColor(), White);
    QCOMPARE(row(20).value(), QString());
    QCOMPARE(buffer(), QString());
    QCOMPARE(m_t->window().session().state.iobutton, 7);
    QVERIFY(timer4()->isActive());

    // Values the handlers would not produce here, so it can be told what the press resets and what
    // it leaves.
    row(20).setValue(QStringLiteral("kept"));
    row(20).setIndicator(Black);
    // Without an item the press still whitens the indicator and makes 20 the pending pin; the
    // readback then finds no function to show by and leaves the field alone.
    press(20);
    QCOMPARE(row(20).indicator()->fillColor(), White);
    QCOMPARE(m_t->window().session().state.iobutton, 20);
    QVERIFY(readbackDone());
    QCOMPARE(row(20).value(), QStringLiteral("kept"));
    QCOMPARE(row(20).indicator()->fillColor(), White);
    QCOMPARE(board().received(), QByteArray());
}

void TestPins::textTypedIntoASelectorNeverGoesOut()
{
    // A selector gives the board its index's function code, never the text in its box, keys and
    // quotes or not.
    choose(7, 1);
    QComboBox *selector = row(7).selector();
    selector->lineEdit()->setText(QString("1") + QChar(3) + "\" : NEW : " + QChar(0x85) +
                                  QChar(27) + "[A\t" + QChar(0x201C));
    QTest::keyClick(selector->lineEdit(), Qt::Key_Return);
    press(7);
    QCOMPARE(row(7).listIndex(), 1);
    const QByteArray expected = "SETPIN 7, 1\rPRINT PIN(7)\r";
    QCOMPARE(wireAfter(expected), expected);
}

void TestPins::driveTogglesByTheValueField()
{
    choose(7, 3); // "Digital Output"
    QVERIFY(settled());
    // Text, colour and level after each press: a field that does not say HIGH drives high, one
    // that does drives low.
    const QList<std::tuple<QString, unsigned, int>> presses{
        {"HIGH", Red, 1}, {"LOW", Black, 0}, {"HIGH", Red, 1}};
    for (const auto &[text, colour, level] : presses) {
        press(7);
        QVERIFY(readbackDone());
        // The readback leaves an output as its button showed it.
        QCOMPARE(row(7).value(), text);
        QCOMPARE(row(7).indicator()->fillColor(), colour);
        // The level reaches the board later than the field changes, so it is waited for. The copy
        // in the capture is needed because a structured binding cannot be captured by reference in
        // C++17.
        QVERIFY(board().waitFor([&, level = level] { return board().pinLevel(7) == level; }));
    }
    // A new function empties the field, so the first drive after it goes high again.
    choose(7, 1);
    // Passing through another function makes this a change again. Had the field kept HIGH, the
    // next press would have sent PIN(7) = 0.
    choose(7, 3);
    QVERIFY(settled());
    press(7);
    QCOMPARE(row(7).value(), QStringLiteral("HIGH"));
    // The choices of index 3, 1 and 3 appear as functions 8, 1 and 8, with the three toggles after
    // the first.
    const QByteArray expected = "SETPIN 7, 8\rPIN(7) = 1\rPIN(7) = 0\rPIN(7) = 1\r"
                                "SETPIN 7, 1\rSETPIN 7, 8\rPIN(7) = 1\r";
    QCOMPARE(wireAfter(expected), expected);
}

void TestPins::readback_data()
{
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("world");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("colour");

    // clang-format off
    QTest::newRow("digital input 1") << 20 << 1 << "level=1" << "1" << Red;
    QTest::newRow("digital input 0") << 20 << 1 << "level=0" << "0" << Black;
    QTest::newRow("leading blank stays") << 7 << 2 << "answer= 1" << " 1" << Red;
    QTest::newRow("analog input") << 7 << 1 << "reading=3.25" << "3.25" << Yellow;
    QTest::newRow("analog input 0") << 38 << 1 << "reading=0" << "0" << Yellow;
    QTest::newRow("analog as digital") << 38 << 2 << "level=1" << "1" << Red;
    QTest::newRow("counting input") << 12 << 4 << "reading=1200" << "1200" << Yellow;
    QTest::newRow("frequency input") << 14 << 2 << "reading=50" << "50" << Yellow;
    QTest::newRow("counter as digital") << 11 << 1 << "level=1" << "1" << Red;
    QTest::newRow("missing, level") << 20 << 1 << "silent" << "" << Black;
    QTest::newRow("missing, number") << 7 << 1 << "silent" << "" << Yellow;
    QTest::newRow("refused, level") << 20 << 1 << "refused=Invalid pin" << "Error: Invalid pin"
                                    << Black;
    QTest::newRow("refused, number") << 7 << 1 << "refused=Invalid pin" << "Error: Invalid pin"
                                     << Yellow;
    QTest::newRow("output keeps its level") << 20 << 2 << "" << "HIGH" << Red;
    QTest::newRow("open collector") << 13 << 6 << "" << "HIGH" << Red;
    QTest::newRow("blank item") << 20 << 0 << "level=1" << "" << White;
    // clang-format on
}

void TestPins::readback()
{
    QFETCH(int, pin);
    QFETCH(int, index);
    QFETCH(QString, world);

    // Index 0 is current from the start, so choosing it would send nothing and settled() would
    // wait in vain for a prompt.
    if (index != 0) {
        choose(pin, index);
        QVERIFY(settled());
    }
    // Set after the function is acknowledged: a silent board would not answer SETPIN, and
    // settled() would fail.
    setWorld(pin, world);
    press(pin);
    const PinTable::Function *function = PinTable::function(pin, index);
    // A driving button colours the indicator at the press, so white is expected for the other
    // functions alone. The null test covers an index without a function.
    if (!function || function->button != PinTable::ButtonRole::Drive)
        QCOMPARE(row(pin).indicator()->fillColor(), White); // until the answer is shown
    QVERIFY(readbackDone());
    QTEST(row(pin).value(), "text");
    QTEST(row(pin).indicator()->fillColor(), "colour");
    QCOMPARE(m_t->window().session().state.iobutton, 0);
}

// The buffer as it may stand when the timer fires; pin 20 is a digital input.
void TestPins::readbackTrimsThePrompt_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<unsigned>("colour");

    // clang-format off
    QTest::newRow("whole answer") << "PRINT PIN(20)\n1\n> " << "PRINT PIN(20)\n1" << "1" << Red;
    QTest::newRow("prompt not yet") << "PRINT PIN(20)\n1\n" << "PRINT PIN(20)" << "" << Black;
    QTest::newRow("answer cut") << "PRINT PIN(20)\n1234\n" << "PRINT PIN(20)\n12" << "12"
                                << Black;
    // clang-format on
    // The traffic window keeps the bytes; the field shows the board's words.
    const QString refused = "PRINT PIN(20)\n\x1b[?25h\x1b[0mError: Invalid pin\n"
                            "\x1b]0;MMBasic - Untitled\x07> ";
    QTest::newRow("refused") << refused << refused.chopped(3) << "Error: Invalid pin" << Black;
}

void TestPins::readbackTrimsThePrompt()
{
    QFETCH(QString, received);
    choose(20, 1);
    QVERIFY(settled());
    // The board is silenced so that its own reply cannot mix with the text set by hand. That text
    // goes in after the press, since the press empties the buffer.
    board().setSilent(true);
    press(20);
    m_t->receiveBuffer()->setText(received);
    QVERIFY(readbackDone());
    QTEST(buffer(), "trimmed");
    QTEST(row(20).value(), "text");
    QTEST(row(20).indicator()->fillColor(), "colour");
}

void TestPins::readbackOfOtherAnswers_data()
{
    QTest::addColumn<int>("iobutton");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QStringList>("spi"); // what the SPI applet was handed

    QTest::newRow("SPI byte") << 50 << "SETPIN 1, 2 : PRINT Hex$(SPI(1, 2, 3, 0, L, 0))\n\nA5\n> "
                              << QStringList{"A5"};
    QTest::newRow("SPI, no answer") << 50 << "SETPIN 1" << QStringList{""};
    QTest::newRow("SPI refused") << 50
                                 << "SETPIN 99, 2 : PRINT Hex$(SPI(99, 2, 3, 0, L, 0))\n\n"
                                    "\x1b[?25h\x1b[0mError: Invalid pin\n"
                                    "\x1b]0;MMBasic - Untitled\x07> "
                                 << QStringList{"Error: Invalid pin"};
    QTest::newRow("no such answer") << 45 << "PRINT PIN(45)\n1\n> " << QStringList{};
}

void TestPins::readbackOfOtherAnswers()
{
    QFETCH(int, iobutton);
    QFETCH(QString, received);

    QStringList handed;
    auto *readback = m_t->window().findChild<PinReadback *>();
    QVERIFY(readback);
    // The connection is kept in a variable so that it can be cut before the last part; the lambda
    // writes to a list local to this test.
    const auto handOver = connect(readback, &PinReadback::spiAnswered,
                                  [&](const QString &field) { handed << field; });
    // Yellow marks the indicator: iobutton 0 after the readback must not be taken for a request by
    // pin 0.
    row(0).setIndicator(Yellow);
    // Setting iobutton, filling the buffer and starting the timer stands in for a button press and
    // lets the row choose a number no pin button has.
    m_t->window().session().state.iobutton = iobutton;
    m_t->receiveBuffer()->setText(received);
    timer4()->start();
    QVERIFY(readbackDone());

    QTEST(handed, "spi");
    QCOMPARE(buffer(), received.left(received.size() - 3));
    QCOMPARE(m_t->window().session().state.iobutton, 0);
    // No pin row and no colour is touched.
    QCOMPARE(row(0).indicator()->fillColor(), Yellow);
    for (int pin = 1; pin <= 40; ++pin) {
        QCOMPARE(row(pin).indicator()->fillColor(), White);
        QCOMPARE(row(pin).value(), QString());
    }

    // Without an SPI applet attached the answer goes nowhere, quietly.
    disconnect(handOver);
    // Null receiver and slot match every connection of this signal, including those the window
    // made itself.
    disconnect(readback, &PinReadback::spiAnswered, nullptr, nullptr);
    m_t->window().session().state.iobutton = 50;
    timer4()->start();
    QVERIFY(readbackDone());
}

void TestPins::lastRequestWins()
{
    // Long enough that all three requests come before the one firing.
    timer4()->setInterval(1000);
    // Both pins become digital inputs, whose answer would show as a level; each command is
    // acknowledged before the next goes out.
    choose(3, 2);
    QVERIFY(settled());
    choose(5, 2);
    QVERIFY(settled());
    // A mark that a readback of pin 3 would overwrite with its answer, 1.
    row(3).setValue(QStringLiteral("old"));
    m_pins->setLevel(0, 1);
    m_pins->setLevel(3, 1);
    m_pins->setLevel(5, 1);

    // Each press replaces iobutton, here 0, then 3, then 5, empties the buffer and starts the
    // period over. One firing follows, and it finds the answer of pin 5.
    press(QStringLiteral("BevelButton0x"));
    QVERIFY(settled());
    press(3);
    QVERIFY(settled());
    press(5);
    QVERIFY(readbackDone());

    QCOMPARE(row(5).value(), QStringLiteral("1"));
    QCOMPARE(row(5).indicator()->fillColor(), Red);
    // Pin 3 was pressed and so turned white, but its answer was never shown.
    QCOMPARE(row(3).value(), QStringLiteral("old"));
    QCOMPARE(row(3).indicator()->fillColor(), White);
    QCOMPARE(row(0).indicator()->fillColor(), White);
    // All three questions did go to the board; what is lost is the display of the first two
    // answers.
    const QByteArray expected = "SETPIN 3, 2\rSETPIN 5, 2\rPRINT PIN(0)\rPRINT PIN(3)\r"
                                "PRINT PIN(5)\r";
    QCOMPARE(wireAfter(expected), expected);
}

void TestPins::readbackShowsBySelectorAtTheTick()
{
    // The row is read by the function its selector shows when the answer is parsed, not by the
    // one it showed at the press.
    timer4()->setInterval(1000);
    choose(7, 1); // Analog Input: a number display
    QVERIFY(settled());
    // The answer 1 tells the two displays apart: as a number it would turn yellow, as a level it
    // turns red.
    m_pins->setAnswer(7, QStringLiteral("1"));
    press(7);
    // No settled() stands between the press and this change: an answer already received would be
    // lost when the change empties the buffer.
    choose(7, 2); // Digital Input: a level display
    QVERIFY(readbackDone());
    QCOMPARE(row(7).value(), QStringLiteral("1"));
    QCOMPARE(row(7).indicator()->fillColor(), Red);
}

void TestPins::stretchedPeriodIsKept()
{
    // As the DuinoMite slowdown leaves it.
    timer4()->setInterval(3000);
    // One button reads a pin and the other the jumper, so both ways of starting the timer are
    // covered.
    for (const QString &button :
         {QStringLiteral("BevelButton20"), QStringLiteral("BevelButton0x")}) {
        press(button);
        QTest::qWait(100);
        press(button); // starts the period over
        // QTimer::start() with a number would replace the interval; the presses must leave the one
        // already set.
        QCOMPARE(timer4()->interval(), 3000);
        QVERIFY(timer4()->isActive());
        QVERIFY2(timer4()->remainingTime() > 2800, qPrintable(button));
        // Stops the period so that the next button starts from an idle timer.
        timer4()->stop();
    }
}

void TestPins::ledTogglesByItsCaptionColour()
{
    auto *led = m_t->ctl<QPushButton>("BevelButton0");
    // Makes 20 the pending pin, a value that the LED's presses would visibly disturb if they set
    // iobutton.
    press(20); // a pending request the LED must leave alone
    row(0).setIndicator(Yellow);
    // The caption colours expected after each press. The colour is the toggle's memory:
    // LedNextHigh sends 1 and turns black, black sends 0 and turns back.
    const QList<unsigned> captions{Black, PinButtons::LedNextHigh, Black};
    for (const unsigned caption : captions) {
        // Some text to lose: the press must empty the buffer although it asks the board nothing.
        m_t->receiveBuffer()->setText(QStringLiteral("earlier"));
        press(QStringLiteral("BevelButton0"));
        QCOMPARE(buffer(), QString());
        QCOMPARE(captionColour(led), caption);
        QCOMPARE(m_t->window().session().state.iobutton, 20);
        QVERIFY(timer4()->isActive());
        // The indicator of row 0 belongs to the jumper, so the LED must leave it yellow.
        QCOMPARE(row(0).indicator()->fillColor(), Yellow);
    }
    const QByteArray expected = "PIN(0) = 1\rPIN(0) = 0\rPIN(0) = 1\r";
    QCOMPARE(wireAfter(expected), expected);
    QCOMPARE(board().pinLevel(0), 1);
}

void TestPins::ledWithThePortClosedStillToggles()
{
    // The caption follows the press and not a reply from the board, so the toggle works without a
    // port.
    m_t->window().serial()->close();
    auto *led = m_t->ctl<QPushButton>("BevelButton0");
    press(QStringLiteral("BevelButton0"));
    QCOMPARE(captionColour(led), Black);
    // Any colour but the green drives low next.
    QPalette palette = led->palette();
    // A colour that is neither of the two the button sets itself. The press treats it like black,
    // and the caption becomes LedNextHigh.
    palette.setColor(QPalette::ButtonText, QColor(0x123456));
    led->setPalette(palette);
    press(QStringLiteral("BevelButton0"));
    QCOMPARE(captionColour(led), PinButtons::LedNextHigh);
    QTest::qWait(30);
    QCOMPARE(board().received(), QByteArray());
}

void TestPins::firmwareJumper_data()
{
    QTest::addColumn<QString>("world");
    QTest::addColumn<unsigned>("colour");

    // An answer that reads as 1 turns the indicator red; another value or no answer turns it
    // black.
    QTest::newRow("set") << "level=1" << Red;
    QTest::newRow("open") << "level=0" << Black;
    // A leading number is enough: 1abc counts as 1, as VAL in BASIC would read it.
    QTest::newRow("read as BASIC reads") << "answer=1abc" << Red;
    QTest::newRow("other value") << "answer=2" << Black;
    QTest::newRow("no answer") << "silent" << Black;
}

void TestPins::firmwareJumper()
{
    QFETCH(QString, world);
    setWorld(0, world);
    // Yellow is a colour the jumper does not produce, so the white after the press and the colour
    // after the readback are both real changes.
    row(0).setIndicator(Yellow);
    row(20).setValue(QStringLiteral("kept"));
    press(QStringLiteral("BevelButton0x"));
    QCOMPARE(row(0).indicator()->fillColor(), White);
    // 0 stands for the jumper here and is also the value left after a readback, so it is the
    // running timer that shows a pending request.
    QCOMPARE(m_t->window().session().state.iobutton, 0);
    QVERIFY(timer4()->isActive());
    QVERIFY(readbackDone());
    QTEST(row(0).indicator()->fillColor(), "colour");
    QCOMPARE(row(20).value(), QStringLiteral("kept")); // the jumper has no text anywhere
    // One question and nothing else: the jumper needs no SETPIN before it is read.
    QCOMPARE(wireAfter("PRINT PIN(0)\r"), QByteArray("PRINT PIN(0)\r"));
}

KELDRA_TEST_MAIN(TestPins)
#include "tst_pins.moc"
