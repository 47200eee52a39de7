#pragma once

#include <QWidget>

class TextPane;
class QPushButton;

// The traffic window: the text received from the board (`Buffer`, the receive buffer every
// feature reads its answers from), the same bytes in hexadecimal (`HexBuffer`) and the keys
// typed in the console (`BufferOut`). Its close box only hides it; the panes go on filling
// while it is hidden.
class DebugWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit DebugWindow(QWidget *parent = nullptr);

    TextPane *buffer() const { return m_buffer; }
    TextPane *hexBuffer() const { return m_hex; }
    TextPane *bufferOut() const { return m_out; }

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
    TextPane *makePane(const QString &name, int left, int width);
    QPushButton *makeClearButton(const QString &name, int left);

    TextPane *m_buffer;
    TextPane *m_hex;
    TextPane *m_out;
};
