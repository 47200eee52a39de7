/*
 * Presses the buttons of the "Applets" page and compares the bytes that reach a simulated board
 * with the exact lines expected. A new window and simulator stand behind every test function and
 * data row, so timers, session state and received bytes start over each time. Most tests stretch a
 * timer far beyond their own length, press a button, then call the timer's action by hand and read
 * the wire back; a few let the timer run to check the pacing. The expected board lines, the
 * awkward texts to paste and the wire helpers are shared by the tests. Order matters: a period is
 * set before the press that starts its timer, and the wire is cleared before counting anew.
 */
#include "applets/LcdApplet.h"
#include "applets/LedApplets.h"
#include "applets/LineFields.h"
#include "applets/SpiApplet.h"
#include "applets/TuneApplet.h"
#include "applets/Voltmeter.h"
#include "link/TextPane.h"
#include "pins/PinReadback.h"
#include "support/SimApplets.h"
#include "support/TestShard.h"
#include "support/TestWindow.h"
#include "ui/PageDesigns.h"
#include "ui/TextArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <limits>
#include <memory>

namespace
{

// The index init() hands to showPage(); blinkTicksOnItsOwnTimer() goes to page 0 to have this one
// hidden.
constexpr int AppletsPage = 3;
// Long enough that a test steps a sequencer by hand without the timer joining in.
constexpr int Never = 600000;

// Every line gets its own '\r', the last one included: {"NEW", "RUN"} gives "NEW\rRUN\r". The SPI
// and OPEN lines end in '\n' instead and are spelled out where they are tested.
QByteArray crLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + '\r';
    return bytes;
}

const QStringList LcdLines = {
    "NEW",
    "10 FOR A = 1 to 10 : SETPIN A, 8 : NEXT A",
    "12 PIN(1) = 0 : _LCD_data = &H33 : PAUSE 5 : GOSUB 100",
    "14 PIN(1) = 0 : _LCD_data = &H33 : PAUSE 5 : GOSUB 100",
    "16 PIN(1) = 0 : _LCD_data = &H38 : PAUSE 5 : GOSUB 100",
    "18 PIN(1) = 0 : _LCD_data = &H0C : PAUSE 5 : GOSUB 100",
    "20 PIN(1) = 0 : _LCD_data = &H01 : PAUSE 5 : GOSUB 100",
    "99 END",
    "100 PIN(3) = _LCD_data AND &B00000001",
    "110 PIN(4) = _LCD_data AND &B00000010",
    "120 PIN(5) = _LCD_data AND &B00000100",
    "130 PIN(6) = _LCD_data AND &B00001000",
    "140 PIN(7) = _LCD_data AND &B00010000",
    "150 PIN(8) = _LCD_data AND &B00100000",
    "160 PIN(9) = _LCD_data AND &B01000000",
    "170 PIN(10) = _LCD_data AND &B10000000",
    "180 PIN(2) = 1 : PAUSE 1 : PIN(2) = 0",
    "190 RETURN",
    "25 LINE INPUT linein$",
    "30 PIN(1) = 1",
    "35 FOR A = 1 TO LEN(linein$)",
    "40 _LCD_data = ASC(MID$(linein$, A, 1))",
    "50 PAUSE 5 : GOSUB 100",
    "60 NEXT A",
    "RUN",
    "Harrowline",
};

// The loop's 65 has to match the DATA pairs, since each pass READs one frequency and one duration:
// 16 pairs in 110 to 190, 16 in 200 to 280, 18 in 290 to 380 and 15 in 390 to 460. A pair with
// frequency 0 is a rest. With NEW and RUN there are 48 entries.
const QStringList TuneLines = {
    "NEW",
    "10 FOR a=1 TO 65",
    "20 READ fr,du",
    "30 IF fr=0 THEN",
    "40 PAUSE du",
    "50 ELSE",
    "60 SOUND fr,du",
    "70 ENDIF",
    "80 PAUSE du",
    "90 PAUSE 30",
    "100 NEXT a",
    "110 DATA 493.88,300,493.88,300",
    "120 DATA 523.25,300,587.33,300",
    "130 DATA 587.33,300,523.25,300",
    "140 DATA 493.88,300,440.00,300",
    "150 DATA 392.00,300,392.00,300",
    "160 DATA 440.00,300,493.88,300",
    "170 DATA 493.88,450,440.00,200",
    "180 DATA 440.00,300",
    "190 DATA 0,200",
    "200 DATA 493.88,300,493.88,300",
    "210 DATA 523.25,300,587.33,300",
    "220 DATA 587.33,300,523.25,300",
    "230 DATA 493.88,300,440.00,300",
    "240 DATA 392.00,300,392.00,300",
    "250 DATA 440.00,300,493.88,300",
    "260 DATA 440.00,450,392.00,200",
    "270 DATA 392.00,300",
    "280 DATA 0,200",
    "290 DATA 440.00,300,440.00,300",
    "300 DATA 493.88,300,392.00,300",
    "310 DATA 440.00,300,493.88,150",
    "320 DATA 523.25,150,493.88,300",
    "330 DATA 392.00,300,440.00,300",
    "340 DATA 493.88,150,523.25,150",
    "350 DATA 493.88,300,440.00,300",
    "360 DATA 392.00,300,440.00,300",
    "370 DATA 293.66,550",
    "380 DATA 0,200",
    "390 DATA 493.88,300,493.88,300",
    "400 DATA 523.25,300,587.33,300",
    "410 DATA 587.33,300,523.25,300",
    "420 DATA 493.88,300,440.00,300",
    "430 DATA 392.00,300,392.00,300",
    "440 DATA 440.00,300,493.88,300",
    "450 DATA 440.00,450,392.00,200",
    "460 DATA 392.00,300",
    "RUN",
};

// Characters a paste can bring into a field, as they go into a board line: keys to the board
// and characters it has no byte for are left out and counted, typographic ones go as their
// plain form, line breaks are left out without a word.
struct Hostile {
    // Goes into the row names, and inShortList() picks by it, so a renamed entry drops out of the
    // short list without an error.
    const char *name;
    QString text;
    // What a text field's board line holds in place of `text`. The digits fields keep less, and
    // their rows do not use it.
    QString kept;
    // Counts characters as a user sees them, so the one outside the basic plane is 1 although a
    // QString stores it as two units.
    int leftOut;
};

// Built at the first call and kept until the program ends, so the references handed out while the
// rows are made stay valid.
const QList<Hostile> &hostileTexts()
{
    // The control characters are built from a QChar because a "\0" literal would give an empty
    // QString. 0x85 and 0x9F do have a Latin-1 byte but are control codes there, while 0xE9 is a
    // plain letter and goes through.
    static const QList<Hostile> texts = {
        {"Ctrl+C", QString(QChar(3)), "", 1},
        {"ESC", QString(QChar(27)), "", 1},
        {"NUL", QString(QChar(0)), "", 1},
        {"Tab", "\t", "", 1},
        {"DEL", QString(QChar(127)), "", 1},
        {"0x85", QString(QChar(0x85)), "", 1},
        {"0x9F", QString(QChar(0x9F)), "", 1},
        {"euro sign", QString(QChar(0x20AC)), "", 1},
        {"outside the basic plane", QString::fromUcs4(U"\U0001F600"), "", 1},
        {"en dash", QString(QChar(0x2013)), "-", 0},
        {"curly quotes", QString(QChar(0x201C)) + QChar(0x201D), "\"\"", 0},
        {"straight quote", "\"", "\"", 0},
        {"Latin-1 letter", QString(QChar(0xE9)), QString(QChar(0xE9)), 0},
        {"CR LF", "\r\n", "", 0},
    };
    return texts;
}

// The texts some rows try: a key, a character beyond the board's bytes, a typographic one.
bool inShortList(const Hostile &h)
{
    // The QByteArray makes == compare the text; between two `const char *` it would compare
    // addresses.
    return QByteArray(h.name) == "Ctrl+C" || QByteArray(h.name) == "0x85" ||
           QByteArray(h.name) == "euro sign" || QByteArray(h.name) == "curly quotes";
}

// A byte that has no place inside a board line: a control byte (the line's own terminators
// aside), DEL, or 0x80 to 0x9F.
bool isKeyByte(char byte)
{
    // Where char is signed, 0xE9 would be -23 and pass for a byte below 0x20, so a plain Latin-1
    // letter would be reported.
    const auto b = static_cast<unsigned char>(byte);
    return (b < 0x20 && b != '\r' && b != '\n') || (b >= 0x7F && b <= 0x9F);
}

} // namespace

// The demonstrations of the "Applets" page against the simulated board: the exact lines each
// one types, how its timer paces and stops them, and what it makes of the board's answers.
class TestApplets : public QObject
{
    Q_OBJECT

  private slots:
    // Qt Test finds these slots by name: initTestCase() runs once before the rest, init() and
    // cleanup() around each test function and each data row, and a slot ending in `_data` fills
    // the rows of the slot it is named after.
    void initTestCase() { TestWindow::prepareApplication(); }
    void init();
    void cleanup();

    // The page.
    void controlsStandWhereDesigned();
    void fieldsTheUserCannotEdit();
    void keyboardOrderOfTheSpiGroup();
    void creatingTheWindowSendsNothing();
    void startsKeepAStretchedPeriod_data();
    void startsKeepAStretchedPeriod();

    // What the fields put into board lines.
    void fieldTextsFitABoardLine_data();
    void fieldTextsFitABoardLine();
    void leftOutIsToldOncePerPress();

    // LED blink and scroll.
    void blinkStartTicksAndStop();
    void blinkLevelCarriesOverToTheNextRun();
    void blinkUsesThePinTextAsTyped_data();
    void blinkUsesThePinTextAsTyped();
    void blinkTicksOnItsOwnTimer();
    void scrollLines_data();
    void scrollLines();

    // LCD and tune sequencers.
    void sequencerTypesOneLinePerTick_data();
    void sequencerTypesOneLinePerTick();
    void sequencerRunsToTheEndOnItsTimer_data();
    void sequencerRunsToTheEndOnItsTimer();
    void sequencerPressDuringARunStartsOver();
    void lcdTextIsReadWhenItIsSent();
    void lcdTextKeepsQuotesAndLosesLineBreaks();
    void lcdTextOfAnyLengthGoesWhole();
    void tuneTicksIdlyUntilPlay();

    // Voltmeter.
    void voltmeterStartAndStopLines();
    void voltmeterShowsThePreviousRequestsAnswer();
    void voltmeterReadings_data();
    void voltmeterReadings();
    void voltmeterFollowsThePinBox();
    void voltmeterScansOnItsOwnTimer();

    // SPI.
    void spiLineWithTheDesignValues();
    void spiLineCarriesTheControlsAsTheyStand();
    void spiAnswerIsShownAsGiven();
    void spiAnswerThroughThePinReadback();

  private:
    // Usable between init() and cleanup(), as are the other shortcuts here that go through m_t.
    Window1 &window() { return m_t->window(); }
    SimBoard &board() { return m_t->board(); }
    // Gives null when the control is of another type; fieldTextsFitABoardLine() relies on that to
    // tell combo boxes from line edits.
    template <class T> T *ctl(const QString &name) { return m_t->ctl<T>(name); }
    // The applets are found as QObject children of the window, so the tests neither build nor own
    // them, and can call a timer's action directly.
    template <class T> T *feature() { return window().findChild<T *>(); }
    QTimer *timer(const QString &name) { return m_t->timer(name); }
    void press(const QString &button) { m_t->click(button); }
    // Waits for `expected` bytes on the wire since the last clear, then for stragglers.
    QByteArray receivedAfter(const QByteArray &expected, int settleMs = 30);
    // Steps the LCD sequencer up to the text it answers the program with, and lets the lines
    // reach the board.
    void typeLcdProgram();
    // Finds the notices that still exist under the window, so the count adds up over a test until
    // the boxes are deleted.
    QList<QMessageBox *> leftOutNotices()
    {
        return window().findChildren<QMessageBox *>(LineFields::LeftOutNotice);
    }
    // Waits until the receive buffer holds a complete answer (it ends with the prompt).
    bool waitForPrompt(const QString &alsoContains = QString());

    // Owns the window and the board that m_sim works on, so it has to be made first and released
    // last.
    std::unique_ptr<TestWindow> m_t;
    std::unique_ptr<SimApplets> m_sim;
};

// The wire is cleared at the end, after the page is shown, so that a test's expected bytes begin
// with its own first press.
void TestApplets::init()
{
    m_t = std::make_unique<TestWindow>();
    m_sim = std::make_unique<SimApplets>(board());
    m_t->showPage(AppletsPage);
    board().clearReceived();
}

// The simulator goes first because it was built on the board that belongs to the window.
void TestApplets::cleanup()
{
    m_sim.reset();
    m_t.reset();
}

// Waits on the length of `expected` alone and leaves the comparison to the caller, so a mismatch
// is reported with the bytes that did arrive. The result is everything since the last clear: a
// test either clears between steps or lets its expected bytes grow. The settling time is what
// catches a line too many; with 0 an extra line shows up at a later comparison instead.
QByteArray TestApplets::receivedAfter(const QByteArray &expected, int settleMs)
{
    board().waitForBytes(int(expected.size()));
    QTest::qWait(settleMs);
    return board().received();
}

// With the default argument the prompt alone decides, since every text contains the empty string.
// After two commands in a row the first prompt may already stand at the end, so such callers also
// name a piece of the answer they want.
bool TestApplets::waitForPrompt(const QString &alsoContains)
{
    return board().waitFor([&] {
        const QString &text = m_t->receiveBuffer()->text();
        return text.endsWith(QLatin1String("> ")) && text.contains(alsoContains);
    });
}

// Needs the LCD button pressed and `Timer8` stretched beforehand. From state 1 it takes 25 ticks,
// NEW to RUN, and leaves the field's text for the caller's next tick.
void TestApplets::typeLcdProgram()
{
    auto *lcd = feature<LcdApplet>();
    // The limit of 100 ends the loop even if the sequencer does not get to the text step; the
    // comparison after it then fails.
    for (int i = 0; i < 100 && window().session().state.AppLCDstate != LcdApplet::TextStep; ++i)
        lcd->Timer8_Action();
    QCOMPARE(window().session().state.AppLCDstate, LcdApplet::TextStep);
    // The '\r' in front makes sure RUN is a line of its own. Without this wait, a caller's
    // clearReceived() could come before the last lines arrive, and they would be counted with the
    // text.
    QVERIFY(board().waitForReceived("\rRUN\r"));
}

void TestApplets::controlsStandWhereDesigned()
{
    // Where the page's own coordinates are turned into the parents' ones, every control must
    // still land on its window position.
    for (const ControlDesign &d : appletsPageDesign()) {
        auto *w = ctl<QWidget>(d.name);
        QVERIFY2(w, qPrintable(d.name));
        // mapTo() adds up the offsets of all the parents in between, so a control inside a group
        // box is compared by its place in the window and not by its place in the box.
        const QRect onWindow(w->mapTo(window().content(), QPoint(0, 0)), w->size());
        QCOMPARE(onWindow, QRect(d.left, d.top, d.width, d.height));
        // A widget counts as visible when its parents are shown as well, so this depends on init()
        // having brought the page up.
        QVERIFY2(w->isVisible(), qPrintable(d.name));
    }
}

void TestApplets::fieldsTheUserCannotEdit()
{
    for (const char *name : {"VoltText", "SPIrecByte"})
        QVERIFY2(ctl<QLineEdit>(name)->isReadOnly(), name);
    for (const char *name : {"SPIsendByte", "LCDLine", "Ser1Send", "BuffSize1", "Ser2Send"})
        QVERIFY2(!ctl<QLineEdit>(name)->isReadOnly(), name);
    for (const char *name : {"Serial1Term", "Serial2Term"}) {
        auto *term = ctl<TextArea>(name);
        QVERIFY2(term->isReadOnly(), name);
        QCOMPARE(term->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    for (const char *name : {"BlinkPin", "VoltPin", "SPIrx", "SPIrate", "Serial2Baud"}) {
        auto *box = ctl<QComboBox>(name);
        // Qt gives an editable combo box a completer by default, which could turn a typed pin into
        // a similar item; these boxes must send the text as it was typed.
        QVERIFY2(box->isEditable() && !box->completer(), name);
    }
    auto *bar = ctl<QProgressBar>("VoltBar");
    // The 100 is the ceiling that the `shown` column of voltmeterReadings_data() is clamped to.
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 0);
}

void TestApplets::keyboardOrderOfTheSpiGroup()
{
    // The order of creation, not of the screen: the OC box and the mode box come after the
    // data field, and the buttons are passed over.
    const QStringList spiGroup = {"SPIrx",      "SPItx",       "SPIclk", "SPIrate",
                                  "SPIrecByte", "SPIsendByte", "SPIOC",  "SPIpol"};
    QWidget *w = ctl<QWidget>("SPIrx");
    QStringList order;
    // The focus chain is a ring, so without the limit of 400 the walk would go round for ever if
    // one of the fields were not reachable.
    for (int i = 0; i < 400 && order.size() < spiGroup.size(); ++i) {
        // The button SPIme1 is let in on purpose: if the Tab key stopped there, its name would
        // appear in the order and the comparison would fail.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            (spiGroup.contains(w->objectName()) || w->objectName() == "SPIme1"))
            order << w->objectName();
        w = w->nextInFocusChain();
    }
    QCOMPARE(order, spiGroup);
}

void TestApplets::creatingTheWindowSendsNothing()
{
    // `Timer11` ticks from start-up, idly.
    QVERIFY(timer("Timer11")->isActive());
    // About five ticks of `Timer11`, whose period is 50 ms.
    QTest::qWait(250);
    QCOMPARE(board().received(), QByteArray());
    // 0 is the idle state, in which a tick types nothing; the tune button sets it to 1.
    QCOMPARE(window().session().state.appOde2Joystate, 0);
}

// Each row pairs a button with the timer it starts. The tune's `Timer11` is already running when
// its button is pressed, and that row takes the longer way through the test.
void TestApplets::startsKeepAStretchedPeriod_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("timerName");
    QTest::newRow("blink") << "BlinkButton12"
                           << "Timer7";
    QTest::newRow("LCD") << "BevelButton0x112"
                         << "Timer8";
    QTest::newRow("tune") << "BevelButton0x1111"
                          << "Timer11";
    QTest::newRow("voltmeter") << "VoltScan1"
                               << "Timer10";
    QTest::newRow("SPI") << "SPIme1"
                         << "Timer4";
}

void TestApplets::startsKeepAStretchedPeriod()
{
    QFETCH(QString, button);
    QFETCH(QString, timerName);
    QTimer *t = timer(timerName);
    // As the DuinoMite slowdown leaves it, and a running timer as well, which must restart.
    const int stretched = t->interval() * 9 + Never;
    t->setInterval(stretched);
    if (t->isActive())
        QTest::qWait(1100); // a start that did not restart the period would show it now
    press(button);
    QVERIFY(t->isActive());
    QCOMPARE(t->interval(), stretched);
    // The wait of 1100 ms has to be longer than this margin of 1000 ms. For `Timer11` a press that
    // left the timer running would find about 599350 ms remaining, below the limit of 599450; a
    // restarted one has nearly the full 600450.
    QVERIFY(t->remainingTime() > stretched - 1000);
}

// `lines` is the exact number of terminators the press puts on the wire, and `leftOut` the number
// of characters the notice must name, 0 meaning no notice at all.
void TestApplets::fieldTextsFitABoardLine_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("leftOut");

    // Pasted line breaks would end the board line early and run the rest as a line of its own.
    const QString pin = "3\nNEW\r\n";
    QTest::newRow("BlinkPin line breaks") << "BlinkPin" << pin << "BlinkButton12"
                                          << "SETPIN 3NEW, 8" << 1 << 0;
    // Two lines, because starting the scan sends a SETPIN and at once the first request.
    QTest::newRow("VoltPin line breaks") << "VoltPin" << pin << "VoltScan1"
                                         << "PRINT PIN(3NEW)" << 2 << 0;
    for (const char *name : {"SPIrx", "SPItx", "SPIclk", "SPIrate", "SPIpol"}) {
        QTest::newRow(qPrintable(QString(name) + " line breaks")) << name << pin << "SPIme1"
                                                                  << "3NEW" << 1 << 0;
    }
    // "1F", not the "1" before the break.
    QTest::newRow("SPIsendByte line breaks") << "SPIsendByte"
                                             << "1\r\nF"
                                             << "SPIme1"
                                             << "(1, 2, 3, 31, L, 0))" << 1 << 0;

    // Traced through SPIsendByte: "A", ESC, "5" loses the ESC and reads as hex A5, so 165 is sent
    // and one character reported. "A", en dash, "5" keeps the dash as "-", reading stops there,
    // and 10 is sent with nothing reported. In BlinkPin the same dash gives "SETPIN 1-2, 8".
    for (const Hostile &h : hostileTexts()) {
        // Returns a pointer because a lambda with a deduced return type would turn newRow()'s
        // reference into a copy, and QTestData cannot be copied. The table owns the row, so the
        // pointer stays good.
        const auto row = [&h](const char *field) {
            return &QTest::newRow(qPrintable(QString(field) + ' ' + h.name));
        };
        // The digits fields: the open line's quoted string holds the digits alone.
        const int nonDigits = int(QString(h.text).remove('\r').remove('\n').toUcs4().size());
        *row("BuffSize2") << "BuffSize2"
                          << "25" + h.text + "6"
                          << "OpenSerial2"
                          << "OPEN \"COM2:1200, 256\" AS #2\n"
                          << 1 << nonDigits;
        *row("BlinkPin") << "BlinkPin"
                         << "1" + h.text + "2"
                         << "BlinkButton12"
                         << "SETPIN 1" + h.kept + "2, 8\r" << 1 << h.leftOut;
        // The program's LINE INPUT takes the text as the user meant it.
        *row("LCDLine") << "LCDLine"
                        << "a" + h.text + "b"
                        << "BevelButton0x112"
                        << "\ra" + h.kept + "b\r" << 26 << h.leftOut;
        // Hexadecimal digits are read up to the first other character.
        *row("SPIsendByte") << "SPIsendByte"
                            << "A" + h.text + "5"
                            << "SPIme1"
                            << (h.kept.isEmpty() ? "(1, 2, 3, 165, L, 0))\n"
                                                 : "(1, 2, 3, 10, L, 0))\n")
                            << 1 << h.leftOut;
        // The 14 texts go through four fields each, 56 rows; the four fields below take the four
        // short-list texts, 16 more. Every row costs a window of its own.
        if (!inShortList(h))
            continue;
        *row("VoltPin") << "VoltPin"
                        << "1" + h.text << "VoltScan1"
                        << "SETPIN 1" + h.kept + ", 1\rPRINT PIN(1" + h.kept + ")\r" << 2
                        << h.leftOut;
        *row("SPIrx") << "SPIrx" << h.text + "4"
                      << "SPIme1"
                      << " SETPIN " + h.kept + "4, 2 :" << 1 << h.leftOut;
        *row("SPIpol") << "SPIpol"
                       << "3" + h.text << "SPIme1"
                       << ", L, 3" + h.kept + "))\n"
                       << 1 << h.leftOut;
        *row("Serial1Baud") << "Serial1Baud"
                            << "96" + h.text + "00"
                            << "OpenSerial1"
                            << "OPEN \"COM1:9600, 256\" AS #1\n"
                            << 1 << nonDigits;
    }
}

void TestApplets::fieldTextsFitABoardLine()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QString, button);
    QFETCH(QString, kept);
    QFETCH(int, lines);
    QFETCH(int, leftOut);
    // These timers would go on sending after the press and spoil the exact line count.
    for (const char *name : {"Timer4", "Timer7", "Timer10"})
        timer(name)->setInterval(Never);
    // The LCD text is the last of 26 lines, so this timer is sped up instead. It stops by itself
    // after the text.
    timer("Timer8")->setInterval(1);
    if (auto *combo = ctl<QComboBox>(field))
        combo->setEditText(pasted);
    else
        ctl<QLineEdit>(field)->setText(pasted);
    press(button);
    // Both terminators count, since the pin and sequencer lines end in '\r' and the SPI and OPEN
    // lines in '\n'.
    QVERIFY(board().waitFor([&] {
        const QByteArray wire = board().received();
        return wire.count('\r') + wire.count('\n') >= lines;
    }));
    // Time for a line too many to arrive, which is how a break that slipped through would show.
    QTest::qWait(30);
    const QByteArray wire = board().received();
    // Only the lines' own terminators end lines; the field's text is whole, breaks left out.
    QCOMPARE(int(wire.count('\r') + wire.count('\n')), lines);
    QVERIFY2(wire.endsWith('\r') || wire.endsWith('\n'), wire.constData());
    // The bytes are printed as hex because the ones being looked for cannot be read in a message.
    QVERIFY2(std::none_of(wire.begin(), wire.end(), isKeyByte), wire.toHex(' ').constData());
    QVERIFY2(wire.contains(kept.toLatin1()), wire.constData());
    // NEW as a command of its own would mean that the pasted rest had run. The LCD sequence begins
    // with a NEW itself, so that field is excepted.
    QVERIFY(!board().commands().contains("NEW") || field == "LCDLine");

    // What could not go is said, once for the press, and nothing is said when all went.
    const QList<QMessageBox *> notices = leftOutNotices();
    QCOMPARE(notices.size(), leftOut > 0 ? 1 : 0);
    if (leftOut > 0) {
        // The notice has a singular and a plural wording; the plural comes up in the digits
        // fields, where two curly quotes are left out.
        const QString count =
            leftOut == 1 ? "1 character of" : QString("%1 characters of").arg(leftOut);
        QVERIFY2(notices.first()->text().startsWith(count), qPrintable(notices.first()->text()));
    }
}

void TestApplets::leftOutIsToldOncePerPress()
{
    timer("Timer10")->setInterval(Never);
    auto *volt = feature<Voltmeter>();
    auto *pin = ctl<QComboBox>("VoltPin");
    pin->setEditText(QString("1") + QChar(3));
    press("VoltScan1");
    QCOMPARE(leftOutNotices().size(), 1);
    QVERIFY(leftOutNotices().first()->text().contains("the voltmeter pin"));
    // The scan's ticks send the same text again and again, and say nothing more about it...
    volt->Timer10_Action();
    volt->Timer10_Action();
    QCOMPARE(leftOutNotices().size(), 1);
    // ...until the box holds another text that something is left out of.
    pin->setEditText(QString("2") + QChar(27));
    volt->Timer10_Action();
    volt->Timer10_Action();
    QCOMPARE(leftOutNotices().size(), 2);
    // This press stops the scan, but it reads the pin box for its SETPIN line, so it is a press of
    // its own and tells again about the text the ticks had already reported.
    press("VoltScan1");
    QCOMPARE(leftOutNotices().size(), 3);
    // The start sends two lines, the two ticks on pin 1 and the two on pin 2 one each, and the
    // stop the last one.
    const QByteArray expected =
        crLines({"SETPIN 1, 1", "PRINT PIN(1)", "PRINT PIN(1)", "PRINT PIN(1)", "PRINT PIN(2)",
                 "PRINT PIN(2)", "SETPIN 2, 0"});
    QCOMPARE(receivedAfter(expected), expected);

    // The blink's ticks, with the pin box locked, say nothing more than its start did.
    for (QMessageBox *box : leftOutNotices())
        delete box;
    timer("Timer7")->setInterval(Never);
    ctl<QComboBox>("BlinkPin")->setEditText(QString("5") + QChar(0x9B));
    press("BlinkButton12");
    feature<LedApplets>()->Timer7_Action();
    feature<LedApplets>()->Timer7_Action();
    // Deleting the voltmeter's notices took them out of the window's children, so the count begins
    // at zero again here.
    QCOMPARE(leftOutNotices().size(), 1);
    QVERIFY(board().waitForReceived("SETPIN 5, 8\rPIN(5) = 1\rPIN(5) = 0\r"));

    // One press, three fields: one notice with a sentence for each field.
    for (QMessageBox *box : leftOutNotices())
        delete box;
    timer("Timer4")->setInterval(Never);
    ctl<QComboBox>("SPItx")->setEditText(QString("2") + QChar(0x85));
    // Two characters without a byte in front of a 7: both are counted in one sentence, and the 7
    // still arrives as the data argument.
    ctl<QLineEdit>("SPIsendByte")->setText(QString(QChar(0x20AC)) + QChar(0x20AC) + "7");
    ctl<QComboBox>("SPIrate")->setEditText(QString("\tL"));
    press("SPIme1");
    QCOMPARE(leftOutNotices().size(), 1);
    // The sentences come in the order of the SPI arguments: Tx pin, data, rate.
    const QStringList sentences = leftOutNotices().first()->text().split('\n');
    QCOMPARE(sentences.size(), 3);
    QVERIFY2(sentences.at(0).startsWith("1 character of the SPI Tx MOSI pin"),
             qPrintable(sentences.at(0)));
    QVERIFY2(sentences.at(1).startsWith("2 characters of the SPI hex data"),
             qPrintable(sentences.at(1)));
    QVERIFY2(sentences.at(2).startsWith("1 character of the SPI rate"),
             qPrintable(sentences.at(2)));
    QVERIFY(board().waitForReceived("SPI(1, 2, 3, 7, L, 0))\n"));
}

// A whole run by hand: the start sets the pin up and locks its box, each tick flips the level, and
// the stop sends function 0 and unlocks the box.
void TestApplets::blinkStartTicksAndStop()
{
    timer("Timer7")->setInterval(Never);
    auto *blink = feature<LedApplets>();
    press("BlinkButton12");
    QCOMPARE(receivedAfter("SETPIN 0, 8\r"), QByteArray("SETPIN 0, 8\r"));
    QVERIFY(!ctl<QComboBox>("BlinkPin")->isEnabled());
    QVERIFY(timer("Timer7")->isActive());
    QCOMPARE(board().pinFunction(0), QString("8"));

    board().clearReceived();
    blink->Timer7_Action();
    QCOMPARE(receivedAfter("PIN(0) = 1\r"), QByteArray("PIN(0) = 1\r"));
    // Holds the level last written, so the next tick writes the opposite one.
    QCOMPARE(window().session().state.AppBlinkState, 1);
    board().clearReceived();
    blink->Timer7_Action();
    QCOMPARE(receivedAfter("PIN(0) = 0\r"), QByteArray("PIN(0) = 0\r"));
    QCOMPARE(window().session().state.AppBlinkState, 0);
    blink->Timer7_Action();
    // Waiting for the board's own level makes sure the third tick's line has arrived; otherwise it
    // could come in after the clear below and be counted with the stop line.
    QVERIFY(board().waitFor([&] { return board().pinLevel(0) == 1; }));

    board().clearReceived();
    press("BlinkButton12");
    QCOMPARE(receivedAfter("SETPIN 0, 0\r"), QByteArray("SETPIN 0, 0\r"));
    QVERIFY(ctl<QComboBox>("BlinkPin")->isEnabled());
    QVERIFY(!timer("Timer7")->isActive());
    // The stop does not reset the level, which is what the next run continues from.
    QCOMPARE(window().session().state.AppBlinkState, 1);
}

void TestApplets::blinkLevelCarriesOverToTheNextRun()
{
    timer("Timer7")->setInterval(Never);
    auto *blink = feature<LedApplets>();
    press("BlinkButton12");
    blink->Timer7_Action();
    press("BlinkButton12");
    press("BlinkButton12");
    blink->Timer7_Action();
    blink->Timer7_Action();
    // The first run wrote 1 before it was stopped, so the second begins with 0.
    const QByteArray expected = crLines(
        {"SETPIN 0, 8", "PIN(0) = 1", "SETPIN 0, 0", "SETPIN 0, 8", "PIN(0) = 0", "PIN(0) = 1"});
    QCOMPARE(receivedAfter(expected), expected);
}

// None of these is checked or corrected on the way: the empty text gives "SETPIN , 8" and "PIN() =
// 1".
void TestApplets::blinkUsesThePinTextAsTyped_data()
{
    QTest::addColumn<QString>("pin");
    QTest::newRow("not an item") << "25";
    QTest::newRow("empty") << "";
    QTest::newRow("not a number") << "x y";
}

void TestApplets::blinkUsesThePinTextAsTyped()
{
    QFETCH(QString, pin);
    timer("Timer7")->setInterval(Never);
    ctl<QComboBox>("BlinkPin")->setEditText(pin);
    press("BlinkButton12");
    feature<LedApplets>()->Timer7_Action();
    press("BlinkButton12");
    const QByteArray expected =
        crLines({"SETPIN " + pin + ", 8", "PIN(" + pin + ") = 1", "SETPIN " + pin + ", 0"});
    QCOMPARE(receivedAfter(expected), expected);
}

void TestApplets::blinkTicksOnItsOwnTimer()
{
    // At the design period, and on a page that is not showing.
    m_t->showPage(0);
    press("BlinkButton12");
    QVERIFY(board().waitForReceived("PIN(0) = 1\rPIN(0) = 0\r", 1500));
    press("BlinkButton12");
    QVERIFY(board().waitForReceived("SETPIN 0, 0\r"));
    // A tick after the stop would put a PIN line behind this one.
    QVERIFY(board().received().endsWith("SETPIN 0, 0\r"));
    const QByteArray atStop = board().received();
    QTest::qWait(450);
    QCOMPARE(board().received(), atStop);
}

// The adjacent literals join into one board line, so a whole scroll takes one '\r' and no timer.
// The second button does the same on pins 11 to 20 by way of a+10.
void TestApplets::scrollLines_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("line");
    QTest::newRow("1-10") << "BlinkButton111"
                          << "for a = 1 to 10 : setpin a, 8 : pin(a) = 1 : pause 300 : next a : "
                             "for a = 10 to 1 step -1 : pin(a) = 0 : pause 300 : next a";
    QTest::newRow("11-20")
        << "BlinkButton13"
        << "for a = 1 to 10 : setpin a+10, 8 : pin(a+10) = 1 : pause 300 : next a : "
           "for a = 10 to 1 step -1 : pin(a+10) = 0 : pause 300 : next a";
}

void TestApplets::scrollLines()
{
    QFETCH(QString, button);
    QFETCH(QString, line);
    // Unlike the voltmeter and SPI starts, a scroll leaves the receive buffer alone; the board's
    // answers are added behind the text.
    m_t->receiveBuffer()->setText("kept");
    press(button);
    // Not a toggle: the second press sends the whole line again.
    press(button);
    const QByteArray expected = crLines({line, line});
    QCOMPARE(receivedAfter(expected), expected);
    QVERIFY(m_t->receiveBuffer()->text().startsWith("kept"));
}

void TestApplets::sequencerTypesOneLinePerTick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("timerName");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("LCD") << "BevelButton0x112"
                         << "Timer8" << LcdLines;
    QTest::newRow("tune") << "BevelButton0x1111"
                          << "Timer11" << TuneLines;
}

void TestApplets::sequencerTypesOneLinePerTick()
{
    QFETCH(QString, button);
    QFETCH(QString, timerName);
    QFETCH(QStringList, lines);
    QTimer *t = timer(timerName);
    t->setInterval(Never);
    const bool lcd = timerName == "Timer8";
    // A reference into the session state, so the comparisons below see the value as it stands
    // after each tick.
    const int &state =
        lcd ? window().session().state.AppLCDstate : window().session().state.appOde2Joystate;
    const auto tick = [&] {
        if (lcd)
            feature<LcdApplet>()->Timer8_Action();
        else
            feature<TuneApplet>()->Timer11_Action();
    };

    press(button);
    QCOMPARE(state, 1);
    QByteArray expected;
    QList<int> states;
    for (const QString &line : lines) {
        // Noted before the tick, so it is the number of the step that the tick is about to type.
        states << state;
        tick();
        expected += line.toLatin1() + '\r';
        // The wire is not cleared between ticks, so each comparison covers everything typed so
        // far. No settling time here, as it would add up over 48 lines; the last comparison has
        // it.
        QCOMPARE(receivedAfter(expected, 0), expected);
    }
    // 999 is the end state. It is reached with the last line, while the timer still runs for one
    // more tick.
    QCOMPARE(state, 999);
    QVERIFY(t->isActive());
    // The tick that finds the end writes nothing and stops the timer.
    tick();
    QCOMPARE(receivedAfter(expected), expected);
    QVERIFY(!t->isActive());
    QCOMPARE(state, 999);

    if (lcd) {
        QList<int> lcdStates;
        // Steps 1 to 18 type NEW to "190 RETURN"; the numbering then jumps to 30 for "25 LINE
        // INPUT linein$" and ends at 37 with the field's text.
        for (int s = 1; s <= 18; ++s)
            lcdStates << s;
        for (int s = 30; s <= 37; ++s)
            lcdStates << s;
        QCOMPARE(states, lcdStates);
    } else {
        // Index 46 is the last DATA line, typed at step 47; RUN follows at a named step.
        QCOMPARE(states.at(46), 47);
        QCOMPARE(states.last(), TuneApplet::RunStep);
    }
}

void TestApplets::sequencerRunsToTheEndOnItsTimer_data()
{
    sequencerTypesOneLinePerTick_data();
}

void TestApplets::sequencerRunsToTheEndOnItsTimer()
{
    QFETCH(QString, button);
    QFETCH(QString, timerName);
    QFETCH(QStringList, lines);
    QTimer *t = timer(timerName);
    t->setInterval(5);
    press(button);
    // The timer stops on the tick after the last line, so waiting for it covers the whole
    // sequence: 49 ticks of 5 ms for the tune, far below the limit.
    QVERIFY(board().waitFor([&] { return !t->isActive(); }, 5000));
    const QByteArray expected = crLines(lines);
    QCOMPARE(receivedAfter(expected), expected);

    // The board holds the program in line-number order, whatever order it was typed in.
    QStringList program = lines.mid(1, lines.indexOf("RUN") - 1);
    // Compares the leading numbers as numbers, since as text "100" would come before "12". For the
    // LCD this moves 25 to 60 in between 20 and 99.
    std::sort(program.begin(), program.end(), [](const QString &a, const QString &b) {
        return a.section(' ', 0, 0).toInt() < b.section(' ', 0, 0).toInt();
    });
    QCOMPARE(board().program(), program);
    // The LCD text must have been taken by the program's LINE INPUT and not as a command. The tune
    // asks for no input, so its list stays empty.
    QCOMPARE(m_sim->inputLines(),
             timerName == "Timer8" ? QStringList{"Harrowline"} : QStringList{});

    // A later press runs the whole sequence again, from "NEW".
    board().clearReceived();
    press(button);
    QVERIFY(board().waitFor([&] { return !t->isActive(); }, 5000));
    QCOMPARE(receivedAfter(expected), expected);
}

void TestApplets::sequencerPressDuringARunStartsOver()
{
    timer("Timer8")->setInterval(Never);
    auto *lcd = feature<LcdApplet>();
    press("BevelButton0x112");
    for (int i = 0; i < 5; ++i)
        lcd->Timer8_Action();
    // The start is no toggle, unlike the blink and voltmeter buttons: both presses put the state
    // back to 1, and neither types a line by itself.
    press("BevelButton0x112");
    press("BevelButton0x112");
    QCOMPARE(window().session().state.AppLCDstate, 1);
    lcd->Timer8_Action();
    // The five lines before the presses, then NEW again from the next tick.
    const QByteArray expected = crLines(LcdLines.mid(0, 5) + QStringList{"NEW"});
    QCOMPARE(receivedAfter(expected), expected);
}

void TestApplets::lcdTextIsReadWhenItIsSent()
{
    timer("Timer8")->setInterval(Never);
    auto *lcd = feature<LcdApplet>();
    press("BevelButton0x112");
    typeLcdProgram();
    // Edited after the button and after RUN, so the test passes when the field is read at the tick
    // that sends it.
    ctl<QLineEdit>("LCDLine")->setText("edited meanwhile");
    board().clearReceived();
    lcd->Timer8_Action();
    QCOMPARE(receivedAfter("edited meanwhile\r"), QByteArray("edited meanwhile\r"));
    QCOMPARE(window().session().state.AppLCDstate, 999);
}

void TestApplets::lcdTextKeepsQuotesAndLosesLineBreaks()
{
    // A pasted line break would end the program's input early and run the rest as a command.
    timer("Timer8")->setInterval(Never);
    auto *lcd = feature<LcdApplet>();
    ctl<QLineEdit>("LCDLine")->setText("say \"hi\":\r\nPRINT 1\n");
    press("BevelButton0x112");
    typeLcdProgram();
    board().clearReceived();
    lcd->Timer8_Action();
    QCOMPARE(receivedAfter("say \"hi\":PRINT 1\r"), QByteArray("say \"hi\":PRINT 1\r"));
    // The line breaks are left out of what is sent; the field keeps the text as it was pasted.
    QCOMPARE(ctl<QLineEdit>("LCDLine")->text(), QString("say \"hi\":\r\nPRINT 1\n"));
}

void TestApplets::lcdTextOfAnyLengthGoesWhole()
{
    timer("Timer8")->setInterval(Never);
    auto *lcd = feature<LcdApplet>();
    // More than the 32767 characters a QLineEdit takes by default, so the check below also shows
    // that the field's limit was raised.
    const QString text(40000, QLatin1Char('x'));
    ctl<QLineEdit>("LCDLine")->setText(text);
    QCOMPARE(ctl<QLineEdit>("LCDLine")->text().size(), text.size());
    press("BevelButton0x112");
    typeLcdProgram();
    board().clearReceived();
    lcd->Timer8_Action();
    QCOMPARE(receivedAfter(text.toLatin1() + '\r'), text.toLatin1() + '\r');
}

void TestApplets::tuneTicksIdlyUntilPlay()
{
    QTimer *t = timer("Timer11");
    QCOMPARE(t->interval(), 50);
    QVERIFY(t->isActive());
    // About four ticks of 50 ms, none of which may write.
    QTest::qWait(200);
    QCOMPARE(board().received(), QByteArray());
    press("BevelButton0x1111");
    QVERIFY(board().waitForReceived("NEW\r10 FOR a=1 TO 65\r"));
    // Two lines a tick apart at the design period.
    QVERIFY(board().received().startsWith("NEW\r"));
}

void TestApplets::voltmeterStartAndStopLines()
{
    timer("Timer10")->setInterval(Never);
    // Put there to show that a start empties the buffer. Left in place, old text would shift the
    // lines the ticks read.
    m_t->receiveBuffer()->setText("stale");
    press("VoltScan1");
    QCOMPARE(receivedAfter("SETPIN 1, 1\rPRINT PIN(1)\r"),
             QByteArray("SETPIN 1, 1\rPRINT PIN(1)\r"));
    QVERIFY(!m_t->receiveBuffer()->text().contains("stale"));
    QVERIFY(timer("Timer10")->isActive());
    // The blink locks its pin box during a run, the voltmeter does not: its ticks read the box
    // anew.
    QVERIFY(ctl<QComboBox>("VoltPin")->isEnabled());

    // The first answer has to be in before the buffer is noted, or text arriving later could not
    // be told from what the stop left.
    QVERIFY(waitForPrompt("PRINT PIN(1)\n"));
    const QString buffered = m_t->receiveBuffer()->text();
    board().clearReceived();
    press("VoltScan1");
    QVERIFY(!timer("Timer10")->isActive());
    QCOMPARE(receivedAfter("SETPIN 1, 0\r"), QByteArray("SETPIN 1, 0\r"));
    // The stop leaves what the scan showed and what the board printed since.
    QCOMPARE(ctl<QLineEdit>("VoltText")->text(), QString("000"));
    QVERIFY(m_t->receiveBuffer()->text().startsWith(buffered));
}

// A tick shows the second line of the buffer, empties it and sends the next request, so each value
// appears one tick after it was asked for.
void TestApplets::voltmeterShowsThePreviousRequestsAnswer()
{
    timer("Timer10")->setInterval(Never);
    auto *volt = feature<Voltmeter>();
    // 0.50 does not get into the field: at the first tick it stands on the third line, behind the
    // setup line and the echo, and goes when the buffer is emptied.
    m_sim->queueReadings(1, {"0.50", "1.65", "2.00"});
    press("VoltScan1");
    QVERIFY(waitForPrompt("0.50\n"));

    // The first tick finds the prompt after the setup line and the request's echo.
    volt->Timer10_Action();
    QCOMPARE(ctl<QLineEdit>("VoltText")->text(), QString("> PRINT PIN(1)"));
    QCOMPARE(ctl<QProgressBar>("VoltBar")->value(), 0);
    QCOMPARE(m_t->receiveBuffer()->text(), QString());

    QVERIFY(waitForPrompt("1.65\n"));
    volt->Timer10_Action();
    QCOMPARE(ctl<QLineEdit>("VoltText")->text(), QString("1.65"));
    // The values fit 33 steps per volt, rounded: 1.65 * 33 = 54.45 gives 54, and 2.00 * 33 gives
    // 66.
    QCOMPARE(ctl<QProgressBar>("VoltBar")->value(), 54);

    QVERIFY(waitForPrompt("2.00\n"));
    volt->Timer10_Action();
    QCOMPARE(ctl<QLineEdit>("VoltText")->text(), QString("2.00"));
    QCOMPARE(ctl<QProgressBar>("VoltBar")->value(), 66);
    const QByteArray expected =
        crLines({"SETPIN 1, 1", "PRINT PIN(1)", "PRINT PIN(1)", "PRINT PIN(1)", "PRINT PIN(1)"});
    QCOMPARE(receivedAfter(expected), expected);
}

// `raw` is the computed value and `shown` the same held to 0 to 100. Halves round away from zero:
// -0.5 V is -16.5, so -17, and the bar shows 0. 3.3 V is 108.9, so 109, and the bar shows 100.
void TestApplets::voltmeterReadings_data()
{
    QTest::addColumn<QString>("buffer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("shown");
    QTest::newRow("1.65 V") << "PRINT PIN(1)\n1.65\n> "
                            << "1.65" << 54 << 54;
    QTest::newRow("zero") << "PRINT PIN(1)\n0\n> "
                          << "0" << 0 << 0;
    QTest::newRow("3.3 V is past the maximum") << "PRINT PIN(1)\n3.3\n> "
                                               << "3.3" << 109 << 100;
    QTest::newRow("negative") << "PRINT PIN(1)\n-0.5\n> "
                              << "-0.5" << -17 << 0;
    QTest::newRow("blanks stay") << "PRINT PIN(1)\n 1.00 \n> "
                                 << " 1.00 " << 33 << 33;
    QTest::newRow("board error") << "PRINT PIN(1)\nError: Invalid pin\n> "
                                 << "Error: Invalid pin" << 0 << 0;
    // The escape sequences around the answer have to go before the lines are read, or they would
    // be shown in the field with the message.
    QTest::newRow("board error as a real console prints it")
        << "PRINT PIN(1)\n\x1b[?25h\x1b[0mError: Invalid pin\n\x1b]0;MMBasic - Untitled\x07> "
        << "Error: Invalid pin" << 0 << 0;
    QTest::newRow("no answer") << ""
                               << "" << 0 << 0;
    // The scaled value does not fit an int, where a plain conversion would be undefined, so it has
    // to stop at the largest int.
    QTest::newRow("huge") << "PRINT PIN(1)\n1e300\n> "
                          << "1e300" << std::numeric_limits<int>::max() << 100;
}

void TestApplets::voltmeterReadings()
{
    QFETCH(QString, buffer);
    QFETCH(QString, text);
    QFETCH(int, raw);
    QFETCH(int, shown);
    auto *volt = feature<Voltmeter>();
    auto *bar = ctl<QProgressBar>("VoltBar");
    // The tick is called without a scan having been started, so the buffer holds the row's text
    // and nothing from the board.
    m_t->receiveBuffer()->setText(buffer);
    volt->Timer10_Action();
    QCOMPARE(ctl<QLineEdit>("VoltText")->text(), text);
    QCOMPARE(volt->barValue(), raw);
    // The property keeps the unclamped value, which the bar cannot: QProgressBar ignores a value
    // outside its range.
    QCOMPARE(bar->property(Voltmeter::RawValueProperty).toInt(), raw);
    QCOMPARE(bar->value(), shown);
    // Then the buffer is emptied and the next reading asked for.
    QCOMPARE(m_t->receiveBuffer()->text(), QString());
    QCOMPARE(receivedAfter("PRINT PIN(1)\r"), QByteArray("PRINT PIN(1)\r"));
}

void TestApplets::voltmeterFollowsThePinBox()
{
    timer("Timer10")->setInterval(Never);
    auto *volt = feature<Voltmeter>();
    press("VoltScan1");
    ctl<QComboBox>("VoltPin")->setEditText("7");
    volt->Timer10_Action();
    ctl<QComboBox>("VoltPin")->setEditText("");
    volt->Timer10_Action();
    press("VoltScan1");
    // Each line uses the pin box as it stands when the line is sent. The stop does too, so after
    // the box was emptied it sends "SETPIN , 0".
    const QByteArray expected =
        crLines({"SETPIN 1, 1", "PRINT PIN(1)", "PRINT PIN(7)", "PRINT PIN()", "SETPIN , 0"});
    QCOMPARE(receivedAfter(expected), expected);
}

void TestApplets::voltmeterScansOnItsOwnTimer()
{
    board().setPin(4, "2.50");
    ctl<QComboBox>("VoltPin")->setCurrentIndex(3);
    press("VoltScan1");
    // Waits for the value and not for a fixed time, because the first tick can show the prompt and
    // echo instead of a reading.
    QVERIFY(board().waitFor(
        [&] { return ctl<QLineEdit>("VoltText")->text() == QLatin1String("2.50"); }, 2000));
    // 2.50 * 33 = 82.5, rounded up to 83.
    QCOMPARE(ctl<QProgressBar>("VoltBar")->value(), 83);
    press("VoltScan1");
    QVERIFY(!timer("Timer10")->isActive());
}

void TestApplets::spiLineWithTheDesignValues()
{
    m_t->receiveBuffer()->setText("stale");
    timer("Timer4")->setInterval(Never);
    press("SPIme1");
    const QByteArray line = " SETPIN 1, 2 : SETPIN 2, 8 : PIN(3) = 1 : SETPIN 3, 8 : "
                            "PRINT Hex$(SPI(1, 2, 3, 0, L, 0))";
    QCOMPARE(line.size(), 89);
    QCOMPARE(receivedAfter(line + '\n'), line + '\n');
    // Marks what the next answer is for; spiAnswerThroughThePinReadback() sees it go back to 0
    // once the byte is in.
    QCOMPARE(window().session().state.iobutton, WindowState::SpiByte);
    QVERIFY(timer("Timer4")->isActive());
    QVERIFY(!m_t->receiveBuffer()->text().contains("stale"));
    // The simulator's record shows that the board ran the line and did not just receive it.
    QVERIFY(board().waitFor([&] { return m_sim->spiExchanges().size() == 1; }));
    QCOMPARE(m_sim->spiExchanges().first().data, QString("0"));
}

void TestApplets::spiLineCarriesTheControlsAsTheyStand()
{
    timer("Timer4")->setInterval(Never);
    ctl<QComboBox>("SPIrx")->setEditText("12");
    ctl<QComboBox>("SPItx")->setEditText("12");
    ctl<QComboBox>("SPIclk")->setEditText("");
    ctl<QComboBox>("SPIrate")->setEditText("H");
    ctl<QComboBox>("SPIpol")->setEditText("3");
    ctl<QCheckBox>("SPIOC")->setChecked(true);
    ctl<QLineEdit>("SPIsendByte")->setText("A5");
    press("SPIme1");
    // Checking the OC box turns function 8 into 9 for both Tx and clock, hex A5 goes as 165, the
    // same pin may stand twice, and the empty clock leaves its places in the line blank.
    const QByteArray line = " SETPIN 12, 2 : SETPIN 12, 9 : PIN() = 1 : SETPIN , 9 : "
                            "PRINT Hex$(SPI(12, 12, , 165, H, 3))\n";
    QCOMPARE(receivedAfter(line), line);
}

void TestApplets::spiAnswerIsShownAsGiven()
{
    // What the pin readback hands over goes into the field unaltered.
    auto *readback = feature<PinReadback>();
    // Checked first because the signals below are emitted through this pointer.
    QVERIFY(readback);
    emit readback->spiAnswered(" 3C ");
    QCOMPARE(ctl<QLineEdit>("SPIrecByte")->text(), QString(" 3C "));
    // An empty answer replaces the earlier one, so the field does not keep an old byte.
    emit readback->spiAnswered("");
    QCOMPARE(ctl<QLineEdit>("SPIrecByte")->text(), QString());
}

void TestApplets::spiAnswerThroughThePinReadback()
{
    // The readback takes the byte from the third line of the answer.
    m_sim->setSpiMiso(0x3C);
    // One empty line between the echo and the byte puts the byte on the third line.
    m_sim->setSpiPreamble({""});
    press("SPIme1");
    QVERIFY(board().waitFor(
        [&] { return ctl<QLineEdit>("SPIrecByte")->text() == QLatin1String("3C"); }, 2000));
    QCOMPARE(window().session().state.iobutton, 0);
    // One answer ends the exchange: the timer that waited for it is stopped and does not go on
    // polling.
    QVERIFY(!timer("Timer4")->isActive());
}

// The class is declared in a .cpp, so moc's output is included below it; without that its
// meta-object would be undefined at link time.
KELDRA_TEST_MAIN(TestApplets)
#include "tst_applets.moc"
