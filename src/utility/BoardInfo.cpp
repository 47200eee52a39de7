/*
 * Asks the board for nine values in a single command line and, when Timer3 fires, spreads what the
 * receive buffer then holds over the second column of the table. The same group sets the board's
 * clock from the computer's. BoardInfoAnswer does the parsing and words the clock line, so only
 * the controls, the timer and the session are handled here.
 */
#include "utility/BoardInfo.h"

#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/Session.h"
#include "ui/NameResolver.h"
#include "ui/TextArea.h"
#include "utility/BoardInfoAnswer.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

// The order is the row order: the fifth print, mm.fname$, lands in row 4, which is FileNameRow. A
// print added, dropped or moved here has to be matched in Rows and FileNameRow.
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

    const QStringList values = BoardInfoAnswer::rows(m_session.receiveBuffer()->text());
    for (int row = 0; row < BoardInfoAnswer::Rows; ++row) {
        QTableWidgetItem *cell = m_table->item(row, 1);
        // A cell has no item until one is set; the table then owns it, and later readings reuse
        // it.
        if (!cell) {
            cell = new QTableWidgetItem;
            m_table->setItem(row, 1, cell);
        }
        cell->setText(values.at(row));
    }
    m_session.state.filename = values.at(BoardInfoAnswer::FileNameRow);
    m_timer3->stop();
}

void BoardInfo::TimeDateButton1_Action()
{
    // One reading of the clock, so the six numbers agree.
    m_session.writeLine(BoardInfoAnswer::clockLine(m_session.platform().now()));
}
