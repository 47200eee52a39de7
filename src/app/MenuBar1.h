#pragma once

#include <QMenuBar>

class QAction;
class QMenu;

// The application's File and Edit menus. The Edit items act on whichever text control has the
// keyboard focus, the way its own shortcuts would; nothing here talks to the board.
class MenuBar1 : public QMenuBar
{
    Q_OBJECT
  public:
    explicit MenuBar1(QWidget *parent = nullptr);

    QAction *item(const QString &name) const;

  private:
    void Untitled0();
    void Untitled1();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption,
                     const QString &shortcut);
    static void editFocused(const QString &itemName);
};
