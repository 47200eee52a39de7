#pragma once

#include "ui/PaneView.h"
#include "ui/PlainText.h"

#include <functional>

// A multi-line text area whose key-down and mouse-down events can be claimed by a handler.
// A handler that returns true keeps the event from the area's own handling. The area shows its
// own plain text, or the text of a source that a feature keeps (setSource), and draws only the
// lines on screen.
class TextArea : public PaneView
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
    // A terminal's area: its keys are typed for the far end, Tab among them, and only its
    // source changes its text. The focus moves on with Ctrl+Tab and Shift+Ctrl+Tab; cut only
    // copies, and deleting changes nothing.
    void setTerminal(bool on) { m_terminal = on; }
    bool isTerminal() const { return m_terminal; }

    // The text, as the source takes it: the whole of it replaced, or appended at the end
    // without starting a new line, keeping the view at the end while it is there.
    void setPlainText(const QString &text);
    void appendRaw(const QString &text);
    void clear() { setPlainText(QString()); }
    // The text as shown, each line break a line feed and a no-break space a blank; the breaks
    // of its own text's long lines are only the display's and are left out.
    QString toPlainText();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    PlainText m_own;
    KeyHandler m_keyDown;
    MouseHandler m_mouseDown;
    PasteHandler m_paste;
    bool m_terminal = false;
};
