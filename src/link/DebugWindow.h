#pragma once

#include <QWidget>

class TextPane;
class QPushButton;

// The traffic window: the text received from the board (`Buffer`, the receive buffer every
// feature reads its answers from), the same bytes in hexadecimal (`HexBuffer`) and the keys
// typed in the console (`BufferOut`). Its close box only hides it.
class DebugWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DebugWindow(QWidget *parent = nullptr);

    TextPane *buffer() const { return m_buffer; }
    TextPane *hexBuffer() const { return m_hex; }
    TextPane *bufferOut() const { return m_out; }

    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();

private:
    TextPane *makePane(const QString &name, int left);
    QPushButton *makeClearButton(const QString &name, int left);

    TextPane *m_buffer;
    TextPane *m_hex;
    TextPane *m_out;
};
