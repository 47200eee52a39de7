#pragma once

#include <QComboBox>

// A combo box whose drop-down list is made when it is first needed instead of while the window
// is being made. Made eagerly, each list (a list view with its scroll bars, model hookup and
// delegate) is a good part of the window's start-up, and most are never opened. Made later, the
// list takes the box's font, palette and scroll bar policy all the same, so it looks and acts
// as before.
class ComboBox : public QComboBox
{
    Q_OBJECT
  public:
    explicit ComboBox(QWidget *parent = nullptr) : QComboBox(parent) {}

    // The font of a box just made. The toolkit would make the list only to hand it the font;
    // the list inherits it when it is made.
    void setFirstFont(const QFont &font);
    // Makes the box editable without a completer, as setEditable(true) and setCompleter(nullptr)
    // do, without making the list and a completer that would be dropped at once.
    void makeEditableWithoutCompleter();

  protected:
    void changeEvent(QEvent *event) override;

  private:
    bool m_firstFont = false;
};
