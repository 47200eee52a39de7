#include "applets/BoardTerminals.h"

#include "applets/BoardPortAnswer.h"
#include "applets/LineFields.h"
#include "link/BoardLine.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"
#include "ui/TextArea.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <limits>

namespace
{
constexpr QChar Quote = QLatin1Char('"');
} // namespace

BoardTerminals::BoardTerminals(Session &session) : QObject(&session), m_session(session)
{
    setObjectName(QStringLiteral("BoardTerminals"));
    NameResolver names(session.controls(), QStringLiteral("BoardTerminals"));
    m_com1 = makePort(names, 1, QStringLiteral("Timer6"));
    m_com1.flowControl = names.control<QPushButton>(QStringLiteral("Serial1FC"));
    m_com1.openCollector = names.control<QPushButton>(QStringLiteral("Serial1OC"));
    m_com2 = makePort(names, 2, QStringLiteral("Timer9"));

    const auto bind = [this, &names](const QString &button, void (BoardTerminals::*handler)()) {
        connect(names.control<QPushButton>(button), &QPushButton::clicked, this, handler);
    };
    bind(QStringLiteral("OpenSerial1"), &BoardTerminals::OpenSerial1_Action);
    bind(QStringLiteral("Send1"), &BoardTerminals::Send1_Action);
    bind(QStringLiteral("Ser1Get1"), &BoardTerminals::Ser1Get1_Action);
    bind(QStringLiteral("ClearScrollbackButton112"),
         &BoardTerminals::ClearScrollbackButton112_Action);
    bind(QStringLiteral("OpenSerial2"), &BoardTerminals::OpenSerial2_Action);
    bind(QStringLiteral("Send2"), &BoardTerminals::Send2_Action);
    bind(QStringLiteral("Ser2Get1"), &BoardTerminals::Ser2Get1_Action);
    bind(QStringLiteral("ClearScrollbackButton111"),
         &BoardTerminals::ClearScrollbackButton111_Action);
    names.finish();

    // What the user types goes out whole, however long.
    m_com1.send->setMaxLength(std::numeric_limits<int>::max());
    m_com2.send->setMaxLength(std::numeric_limits<int>::max());
    // The baud rate and buffer size go inside the open line's quoted string, so a quote typed
    // there would end it; digits are all they take. What a paste brings past the validator is
    // left out when the line is made.
    auto *digitsOnly =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (const Port *p : {&m_com1, &m_com2}) {
        p->baud->setValidator(digitsOnly);
        p->bufferSize->setValidator(digitsOnly);
    }
    connect(m_com1.timer, &QTimer::timeout, this, &BoardTerminals::Timer6_Action);
    connect(m_com2.timer, &QTimer::timeout, this, &BoardTerminals::Timer9_Action);
    m_com1.term->setMouseDownHandler([this](int x, int y) { return Serial1Term_MouseDown(x, y); });
    m_com2.term->setMouseDownHandler([this](int x, int y) { return Serial2Term_MouseDown(x, y); });
}

// Finds the controls both ports have, by number. The two option buttons stay null here; the
// constructor fills them in for port 1 alone.
BoardTerminals::Port BoardTerminals::makePort(NameResolver &names, int number,
                                              const QString &timerName)
{
    const QString suffix = QString::number(number);
    Port p;
    p.number = number;
    p.open = names.control<QPushButton>(QStringLiteral("OpenSerial") + suffix);
    p.baud = names.control<QComboBox>(QStringLiteral("Serial%1Baud").arg(suffix));
    p.bufferSize = names.control<QLineEdit>(QStringLiteral("BuffSize") + suffix);
    p.send = names.control<QLineEdit>(QStringLiteral("Ser%1Send").arg(suffix));
    p.term = names.control<TextArea>(QStringLiteral("Serial%1Term").arg(suffix));
    p.timer = names.timer(timerName);
    // Until a read has started a wait, the cut is the one a get answer needs.
    p.echoLength = BoardPortAnswer::echoLength(getLine(number));
    return p;
}

QString BoardTerminals::openLine(int number) const
{
    LineFields fields;
    return openLine(number, fields);
}

QString BoardTerminals::openLine(int number, LineFields &fields) const
{
    const Port &p = port(number);
    const QString n = QString::number(number);
    const QString baud = fields.digits(tr("the Serial %1 baud rate").arg(n), p.baud->currentText());
    const QString bufferSize =
        fields.digits(tr("the Serial %1 buffer size").arg(n), p.bufferSize->text());
    QString line = QStringLiteral("OPEN ") + Quote + QStringLiteral("COM") + n + QLatin1Char(':') +
                   baud + QStringLiteral(", ") + bufferSize;
    if (p.flowControl && p.flowControl->isChecked())
        line += QStringLiteral(", FC");
    if (p.openCollector && p.openCollector->isChecked())
        line += QStringLiteral(", OC");
    return line + Quote + QStringLiteral(" AS #") + n;
}

QString BoardTerminals::closeLine(int number)
{
    return QStringLiteral("CLOSE #%1").arg(number);
}

QString BoardTerminals::sendLine(int number) const
{
    LineFields fields;
    return sendLine(number, fields);
}

QString BoardTerminals::sendLine(int number, LineFields &fields) const
{
    const QString text =
        fields.text(tr("the Serial %1 text to send").arg(number), port(number).send->text());
    return QStringLiteral("PRINT #%1, ").arg(number) + Quote + quoted(text) + Quote;
}

// For port 1 this line has 45 characters, so its echo counts 46 with the line feed.
QString BoardTerminals::getLine(int number)
{
    return QStringLiteral("IF LOC(#%1) > 0 THEN PRINT INPUT$(LOC(#%1), #%1)").arg(number);
}

// For port 1 this line has 39 characters and an echo of 40, six fewer than the get line's.
QString BoardTerminals::clickLine(int number)
{
    return QStringLiteral("IF LOF(#%1) > 0 THEN PRINT INPUT$(1, #%1)").arg(number);
}

QString BoardTerminals::quoted(const QString &text)
{
    QString body = BoardLine::singleLine(text);
    // The text a"b becomes a" + CHR$(34) + "b, which the outer quotes of sendLine complete into
    // two literals joined around the quote character.
    body.replace(Quote, QStringLiteral("\" + CHR$(34) + \""));
    return body;
}

void BoardTerminals::OpenSerial_Action(Port &p)
{
    // The receive buffer is left alone: the next copy cuts whatever it then holds.
    if (p.open->isChecked()) {
        LineFields fields;
        m_session.writeLine(openLine(p.number, fields), BoardLine::End::LineFeed);
        // What the open's copy finds is cut as a get's answer, whatever read came before.
        p.echoLength = BoardPortAnswer::echoLength(getLine(p.number));
        p.timer->start();
        fields.tell(m_session);
    } else {
        m_session.writeLine(closeLine(p.number), BoardLine::End::LineFeed);
        p.timer->stop();
    }
}

void BoardTerminals::Send_Action(Port &p)
{
    LineFields fields;
    m_session.writeLine(sendLine(p.number, fields), BoardLine::End::LineFeed);
    fields.tell(m_session);
}

void BoardTerminals::SerGet_Action(Port &p)
{
    const QString line = getLine(p.number);
    // Stored before the line goes out, because the copy may follow a click or an open that left
    // another length behind.
    p.echoLength = BoardPortAnswer::echoLength(line);
    m_session.awaitAnswer(line, p.timer, BoardLine::End::LineFeed);
}

bool BoardTerminals::SerialTerm_MouseDown(Port &p, int, int)
{
    const QString line = clickLine(p.number);
    // The click line's echo is shorter than the get line's; cutting by the get line's would
    // swallow the byte the click read.
    p.echoLength = BoardPortAnswer::echoLength(line);
    m_session.awaitAnswer(line, p.timer, BoardLine::End::LineFeed);
    return false; // the pane still places its caret
}

// Empties the pane alone; the receive buffer and a running copy timer stay as they are, so an
// awaited answer still arrives.
void BoardTerminals::ClearScrollback_Action(Port &p)
{
    p.term->clear();
}

void BoardTerminals::CopyTimer_Action(Port &p)
{
    // While the port is not open as far as the program knows, the timer ticks on idly.
    if (!p.open->isChecked())
        return;
    ReceivePane *buffer = m_session.receiveBuffer();
    p.term->appendRaw(BoardPortAnswer::bytes(buffer->text(), p.echoLength));
    // Clearing comes after the copy, so the text is not lost and does not show up again in the
    // next one. Stopping the timer then ends this wait until another read or open starts it.
    buffer->clear();
    p.timer->stop();
}
