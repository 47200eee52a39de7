#pragma once

#include <QPlainTextEdit>
#include <functional>

// A multi-line text area whose key-down and mouse-down events can be claimed by a handler.
// A handler that returns true keeps the event from the area's own handling.
class TextArea : public QPlainTextEdit
{
    Q_OBJECT
  public:
    using KeyHandler = std::function<bool(QKeyEvent *)>;
    using MouseHandler = std::function<bool(int x, int y)>;
    using PasteHandler = std::function<bool(const QMimeData *)>;

    explicit TextArea(QWidget *parent = nullptr);

    void setKeyDownHandler(KeyHandler handler) { m_keyDown = std::move(handler); }
    void setMouseDownHandler(MouseHandler handler) { m_mouseDown = std::move(handler); }
    // Sees what is pasted (keys, menu, middle click) before the area inserts it.
    void setPasteHandler(PasteHandler handler) { m_paste = std::move(handler); }

    // Appends text at the end without starting a new paragraph, keeping the view at the end.
    void appendRaw(const QString &text);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

  private:
    KeyHandler m_keyDown;
    MouseHandler m_mouseDown;
    PasteHandler m_paste;
};
