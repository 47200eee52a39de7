#pragma once

#include "link/ReceivePane.h"
#include "link/ReceivedBytes.h"

#include <QWidget>

class QPushButton;
class TextPane;

// The traffic window: the text received from the board (`Buffer`, the receive buffer every
// feature reads its answers from), the same bytes in hexadecimal (`HexBuffer`) and the keys
// typed in the console (`BufferOut`). Its close box only hides it; the panes go on filling
// while it is hidden.
class DebugWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit DebugWindow(QWidget *parent = nullptr);

    ReceivePane *buffer() const { return m_buffer; }
    ReceivePane *hexBuffer() const { return m_hex; }
    TextPane *bufferOut() const { return m_out; }

    // Stores a received byte in `Buffer` and its entry in `HexBuffer`; the widgets show it once
    // bytesStored() has been called.
    void store(unsigned char byte) { m_received.append(char(byte)); }
    void bytesStored();

    // A byte's entry in `HexBuffer`: upper-case hexadecimal without a leading zero, then a
    // blank ("0 ", "A ", "FF "). Written into `out`, which must hold 3 characters; gives the
    // length.
    static int hexEntry(unsigned char byte, char *out);
    // A typed key's entry in `BufferOut`: its text, a blank, its first byte in hexadecimal, CR.
    static QString keyEntry(const QString &keyText, unsigned char firstByte);

    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();

  private:
    ReceivePane *makeReceivePane(const QString &name, int left, int width);
    QPushButton *makeClearButton(const QString &name, int left);

    ReceivedBytes m_received; // shared by `Buffer` and `HexBuffer`
    ReceivePane *m_buffer;
    ReceivePane *m_hex;
    TextPane *m_out;
};
