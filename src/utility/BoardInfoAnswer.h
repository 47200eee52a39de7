#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The board information as text, without a window: the values read out of the board's answer
// to the information query, and the line that sets the board's clock.
class BoardInfoAnswer
{
  public:
    // The rows of `Listbox1`, and the one that holds the board's current file name.
    static constexpr int Rows = 9;
    static constexpr int FileNameRow = 4;

    // The value of each row, from the receive buffer's text as the answer timer finds it, read
    // as a terminal shows it. The values are counted from the end, so whatever came before the
    // echo moves no row; a short answer leaves the first rows empty.
    static QStringList rows(const QString &received);

    // The text of the line that sets the board's date and time to `now`, the numbers without
    // leading zeros.
    static QString clockLine(const QDateTime &now);
};
