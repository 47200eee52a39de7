/*
 * Types a BASIC program that plays a tune into the board, one line per timer tick, and then runs
 * it. The program text is a fixed table, which is turned once, at construction, into numbered
 * steps for the sequencer. The button only resets the sequencer, and the timer's ticks do the
 * writing. The position in the program is kept in the session's window state, not in the applet.
 */
#include "applets/TuneApplet.h"

#include "link/Session.h"
#include "ui/NameResolver.h"

#include <QPushButton>
#include <QTimer>
#include <iterator>

namespace
{

// Frequency in hertz and duration in milliseconds; a frequency of 0 is a rest.
const char *const TuneLines[] = {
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
};

// States 1 to 47 send the program's lines in order, 900 sends "RUN".
std::vector<LineSequencer::Step> tuneProgram()
{
    std::vector<LineSequencer::Step> steps;
    // Taken from the table, so a line added there needs no other change here. The table must stay
    // below 900 entries, or its states would run into `RunStep`.
    const int count = int(std::size(TuneLines));
    for (int i = 0; i < count; ++i) {
        const int state = i + 1;
        const int next = state == count ? TuneApplet::RunStep : state + 1;
        steps.push_back({state, QLatin1String(TuneLines[i]), next});
    }
    steps.push_back({TuneApplet::RunStep, QStringLiteral("RUN"), LineSequencer::Finished});
    return steps;
}

} // namespace

TuneApplet::TuneApplet(Session &session)
    : TuneApplet(session, NameResolver(session.controls(), QStringLiteral("TuneApplet")))
{
}

TuneApplet::TuneApplet(Session &session, NameResolver &&names)
    : QObject(&session), m_sequencer(session, names.timer(QStringLiteral("Timer11")),
                                     session.state.appOde2Joystate, tuneProgram())
{
    setObjectName(QStringLiteral("TuneApplet"));
    connect(names.control<QPushButton>(QStringLiteral("BevelButton0x1111")), &QPushButton::clicked,
            this, &TuneApplet::BevelButton0x1111_Action);
    connect(names.timer(QStringLiteral("Timer11")), &QTimer::timeout, this,
            &TuneApplet::Timer11_Action);
    // The result tells the session whether typing was cut short: true with lines still to go,
    // false for a tune never started or already typed to its end.
    session.stopWhenPortFails(this, tr("the tune"), [this] { return m_sequencer.stop(); });
}

void TuneApplet::BevelButton0x1111_Action()
{
    // A press during a run sets the state back to 1, so typing begins again with "NEW", which
    // clears the lines already entered.
    m_sequencer.start();
}

void TuneApplet::Timer11_Action()
{
    m_sequencer.tick();
}
