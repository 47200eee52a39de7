#pragma once

#include <QObject>

class Console;
class Session;

// The beginning of a VT100 screen model: an 80 x 36 character image in `VT100screen`, each row
// ended by a line feed, with a current cell (`VT100x`, `VT100y`). Nothing feeds it yet; the
// `ztest` button draws a test image with it and shows it in the console.
class VT100Screen : public QObject
{
    Q_OBJECT
  public:
    static constexpr int Columns = 80;
    static constexpr int Rows = 36;
    static constexpr int RowLength = Columns + 1;
    static constexpr int ImageLength = Rows * RowLength;

    VT100Screen(Session &session, Console &console);

    void VT100Init();
    void VT100addline();
    void VT100ch();
    void ztest_Action();

  private:
    Session &m_session;
    Console &m_console;
};
