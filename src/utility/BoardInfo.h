#pragma once

#include <QObject>
#include <QString>

class QTableWidget;
class QTimer;
class TextArea;
class Session;

// The "MM Info" group: reads the board's nine information values into `Listbox1` and sets the
// board's clock from the computer's.
class BoardInfo : public QObject
{
    Q_OBJECT
  public:
    // One board command line asking for the nine values, one per answer line, in the order of
    // the rows of `Listbox1`.
    static const QString InfoQuery;

    explicit BoardInfo(Session &session);

    void ReadInfoButton_Action();
    void Timer3_Action();
    void TimeDateButton1_Action();

  private:
    Session &m_session;
    TextArea *m_console;
    QTableWidget *m_table;
    QTimer *m_timer3;
};
