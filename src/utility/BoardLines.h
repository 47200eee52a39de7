#pragma once

#include <QByteArray>
#include <QString>

// What the board printed outside the XMODEM blocks during a transfer (the echo of the command,
// an error line, a receiver's start requests), carriage returns left out, its tail kept within
// a bound so that a board that floods the line costs nothing more.
class BoardLines
{
  public:
    void clear();
    void append(unsigned char byte);
    void append(const unsigned char *bytes, int count);

    // The last byte appended, -1 when there is none.
    int last() const { return m_text.isEmpty() ? -1 : static_cast<unsigned char>(m_text.back()); }
    // The line the board prints when it refuses a command or stops ("Error: Cannot find file"),
    // as a terminal shows it, empty when there is none.
    QString errorLine() const;
    // The text since the last line break is one or more `c` and nothing else.
    bool lastLineIsOnly(char c) const { return !m_mixed && m_run > 0 && m_runOf == c; }

  private:
    QByteArray m_text;
    // The tail kept has lost the start of its first line.
    bool m_headCut = false;
    char m_runOf = 0;
    int m_run = 0;
    bool m_mixed = false;
};
