#include "utility/BoardInfo.h"

#include "link/AnswerText.h"
#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "ui/NameResolver.h"
#include "ui/TextArea.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace
{
constexpr int InfoRows = 9;
constexpr int FileNameRow = 4;
const QChar Quote = QLatin1Char('"');
const QChar CR = QLatin1Char('\r');
} // namespace

const QString BoardInfo::InfoQuery =
    QStringLiteral("Print date$ : print time$ : print mm.ver : print mm.drive$ : print mm.fname$ : "
                   "print mm.hres : print mm.vres : print mm.errno : print mm.device$");

BoardInfo::BoardInfo(Session &session) : QObject(&session), m_session(session)
{
    NameResolver names(session.controls(), QStringLiteral("BoardInfo"));
    m_console = names.control<TextArea>(QStringLiteral("TextArea1"));
    m_table = names.control<QTableWidget>(QStringLiteral("Listbox1"));
    m_timer3 = names.timer(QStringLiteral("Timer3"));
    connect(names.control<QPushButton>(QStringLiteral("ReadInfoButton")), &QPushButton::clicked,
            this, &BoardInfo::ReadInfoButton_Action);
    connect(names.control<QPushButton>(QStringLiteral("TimeDateButton1")), &QPushButton::clicked,
            this, &BoardInfo::TimeDateButton1_Action);
    connect(m_timer3, &QTimer::timeout, this, &BoardInfo::Timer3_Action);
}

void BoardInfo::ReadInfoButton_Action()
{
    m_session.awaitAnswer(InfoQuery, m_timer3);
}

void BoardInfo::Timer3_Action()
{
    m_console->clear();

    // The values are counted from the end, so whatever came before the echo moves no row.
    const QString answer = m_session.receiveBuffer()->text();
    const int n = AnswerText::fieldCount(answer);
    for (int row = 0; row < InfoRows; ++row) {
        const QString value = AnswerText::field(answer, n - InfoRows + row);
        QTableWidgetItem *cell = m_table->item(row, 1);
        if (!cell) {
            cell = new QTableWidgetItem;
            m_table->setItem(row, 1, cell);
        }
        cell->setText(value);
        if (row == FileNameRow)
            m_session.state.filename = value;
    }
    m_timer3->stop();
}

void BoardInfo::TimeDateButton1_Action()
{
    const QDateTime now = m_session.platform().now();
    const QDate date = now.date();
    const QTime time = now.time();
    SerialLink *serial = &m_session.serial();
    serial->write(QStringLiteral("date$ = ") + Quote);
    serial->write(QString::number(date.day()) + QLatin1Char('-'));
    serial->write(QString::number(date.month()) + QLatin1Char('-'));
    serial->write(QString::number(date.year()));
    serial->write(Quote + QStringLiteral(" : "));
    serial->write(QStringLiteral("time$ = ") + Quote);
    serial->write(QString::number(time.hour()) + QLatin1Char(':'));
    serial->write(QString::number(time.minute()) + QLatin1Char(':'));
    serial->write(QString::number(time.second()));
    serial->write(QString(Quote) + CR);
}
