#include "applets/LcdApplet.h"

#include "applets/LineFields.h"
#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <limits>

namespace
{

// Lines go out in this order, not in line-number order: the board files each numbered line in
// its place, and the input and output loop (25 to 60) is typed after the byte routine.
std::vector<LineSequencer::Step> lcdProgram()
{
    return {
        {1, QStringLiteral("NEW"), 2},
        {2, QStringLiteral("10 FOR A = 1 to 10 : SETPIN A, 8 : NEXT A"), 3},
        {3, QStringLiteral("12 PIN(1) = 0 : _LCD_data = &H33 : PAUSE 5 : GOSUB 100"), 4},
        {4, QStringLiteral("14 PIN(1) = 0 : _LCD_data = &H33 : PAUSE 5 : GOSUB 100"), 5},
        {5, QStringLiteral("16 PIN(1) = 0 : _LCD_data = &H38 : PAUSE 5 : GOSUB 100"), 6},
        {6, QStringLiteral("18 PIN(1) = 0 : _LCD_data = &H0C : PAUSE 5 : GOSUB 100"), 7},
        {7, QStringLiteral("20 PIN(1) = 0 : _LCD_data = &H01 : PAUSE 5 : GOSUB 100"), 8},
        {8, QStringLiteral("99 END"), 9},
        {9, QStringLiteral("100 PIN(3) = _LCD_data AND &B00000001"), 10},
        {10, QStringLiteral("110 PIN(4) = _LCD_data AND &B00000010"), 11},
        {11, QStringLiteral("120 PIN(5) = _LCD_data AND &B00000100"), 12},
        {12, QStringLiteral("130 PIN(6) = _LCD_data AND &B00001000"), 13},
        {13, QStringLiteral("140 PIN(7) = _LCD_data AND &B00010000"), 14},
        {14, QStringLiteral("150 PIN(8) = _LCD_data AND &B00100000"), 15},
        {15, QStringLiteral("160 PIN(9) = _LCD_data AND &B01000000"), 16},
        {16, QStringLiteral("170 PIN(10) = _LCD_data AND &B10000000"), 17},
        {17, QStringLiteral("180 PIN(2) = 1 : PAUSE 1 : PIN(2) = 0"), 18},
        {18, QStringLiteral("190 RETURN"), 30},
        {30, QStringLiteral("25 LINE INPUT linein$"), 31},
        {31, QStringLiteral("30 PIN(1) = 1"), 32},
        {32, QStringLiteral("35 FOR A = 1 TO LEN(linein$)"), 33},
        {33, QStringLiteral("40 _LCD_data = ASC(MID$(linein$, A, 1))"), 34},
        {34, QStringLiteral("50 PAUSE 5 : GOSUB 100"), 35},
        {35, QStringLiteral("60 NEXT A"), 36},
        {36, QStringLiteral("RUN"), 37},
        {LcdApplet::TextStep, QString(), LineSequencer::Finished},
    };
}

} // namespace

LcdApplet::LcdApplet(Session &session)
    : LcdApplet(session, NameResolver(session.controls(), QStringLiteral("LcdApplet")))
{
}

LcdApplet::LcdApplet(Session &session, NameResolver &&names)
    : QObject(&session), m_session(session),
      m_line(names.control<QLineEdit>(QStringLiteral("LCDLine"))),
      m_sequencer(session, names.timer(QStringLiteral("Timer8")), session.state.AppLCDstate,
                  lcdProgram())
{
    auto *send = names.control<QPushButton>(QStringLiteral("BevelButton0x112"));
    QTimer *timer8 = names.timer(QStringLiteral("Timer8"));
    names.finish();
    setObjectName(QStringLiteral("LcdApplet"));
    // The whole text goes to the board, however long; a line edit would cut it at 32767.
    m_line->setMaxLength(std::numeric_limits<int>::max());
    connect(send, &QPushButton::clicked, this, &LcdApplet::BevelButton0x112_Action);
    connect(timer8, &QTimer::timeout, this, &LcdApplet::Timer8_Action);
    session.stopWhenPortFails(this, tr("the LCD applet"), [this] { return m_sequencer.stop(); });
}

void LcdApplet::BevelButton0x112_Action()
{
    m_sequencer.start();
}

void LcdApplet::Timer8_Action()
{
    // The text is read only when it is sent, so an edit made during the run still counts.
    LineFields fields;
    m_sequencer.tick([this, &fields](const LineSequencer::Step &step) {
        return step.state == TextStep ? fields.text(tr("the LCD text"), m_line->text()) : step.line;
    });
    fields.tell(m_session);
}
