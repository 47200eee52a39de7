/*
 * Builds the File and Edit menus and turns a chosen Edit item into the matching call on the text
 * control that has the keyboard focus. The constructor makes both menus through addItem(), which
 * names each action, and item() later finds an action by that name. For the Edit menu the name is
 * also the command: it travels in the triggered handler to editFocused(), which picks the control
 * first and the operation second. Quit takes another path and closes the windows before it ends
 * the event loop.
 */
#include "app/MenuBar1.h"

#include "ui/PaneView.h"
#include "ui/TextArea.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <type_traits>

MenuBar1::MenuBar1(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MenuBar1"));
    Untitled0();
    Untitled1();
}

QAction *MenuBar1::item(const QString &name) const
{
    // The search also covers children of children, so "FileMenu" and "EditMenu" find the menus'
    // own actions. An unknown name gives null.
    return findChild<QAction *>(name);
}

QAction *MenuBar1::addItem(QMenu *menu, const QString &name, const QString &caption,
                           const QString &shortcut)
{
    QAction *action =
        caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    action->setObjectName(name);
    // The menu goes on showing the action, but the bar owns it from here on.
    action->setParent(this);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
    return action;
}

void MenuBar1::Untitled0()
{
    QMenu *file = addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->menuAction()->setObjectName(QStringLiteral("FileMenu"));
    addItem(file, QStringLiteral("OpenPort"), QStringLiteral("Open Port"), QString());
    QAction *quit = addItem(file, QStringLiteral("FileQuit"), QStringLiteral("&Quit"),
                            QStringLiteral("Ctrl+Q"));
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, qApp, [] {
        // Closing the windows runs the main window's close handling, which ends the program.
        QApplication::closeAllWindows();
        // Ends the event loop with code 0 even when no window's close handling has done so.
        QApplication::exit(0);
    });
}

void MenuBar1::Untitled1()
{
    QMenu *edit = addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->menuAction()->setObjectName(QStringLiteral("EditMenu"));
    // The names are the commands editFocused() compares against, so a renamed item must be renamed
    // there too. A caption of "-" makes a separator, and an empty shortcut leaves the item without
    // one.
    const struct {
        const char *name;
        const char *caption;
        const char *shortcut;
    } items[] = {
        {"EditUndo", "&Undo", "Ctrl+Z"},   {"UntitledMenu1", "-", ""},
        {"EditCut", "Cu&t", "Ctrl+X"},     {"EditCopy", "&Copy", "Ctrl+C"},
        {"EditPaste", "&Paste", "Ctrl+V"}, {"EditClear", "&Delete", ""},
        {"UntitledMenu0", "-", ""},        {"EditSelectAll", "Select &All", "Ctrl+A"},
    };
    for (const auto &it : items) {
        const QString name = QLatin1String(it.name);
        QAction *action =
            addItem(edit, name, QLatin1String(it.caption), QLatin1String(it.shortcut));
        if (action->isSeparator())
            continue;
        // The focused text control handles these keys itself; the menu shortcut only stands
        // for them when the menu is used with the mouse.
        action->setShortcutContext(Qt::WidgetShortcut);
        // The handler keeps its own copy of the name, since the loop's string is gone by the time
        // the item is chosen.
        connect(action, &QAction::triggered, this, [name] { editFocused(name); });
    }
}

void MenuBar1::editFocused(const QString &itemName)
{
    // As the control's own keys would: a read-only control only copies and selects, and
    // "Delete" removes a selection, never the character after the caret.
    auto apply = [&](auto *text, bool hasSelection) {
        // Copy and Select All are tested before this flag counts, so they work on read-only text;
        // the commands after it change the text. The last branches are chosen by type at compile
        // time, because QLineEdit has no textCursor().
        const bool readOnly = text->isReadOnly();
        if (itemName == QLatin1String("EditCopy"))
            text->copy();
        else if (itemName == QLatin1String("EditSelectAll"))
            text->selectAll();
        else if (readOnly)
            return;
        else if (itemName == QLatin1String("EditUndo"))
            text->undo();
        else if (itemName == QLatin1String("EditCut"))
            text->cut();
        else if (itemName == QLatin1String("EditPaste"))
            text->paste();
        else if (itemName != QLatin1String("EditClear") || !hasSelection)
            return;
        else if constexpr (std::is_same_v<decltype(text), QLineEdit *>)
            text->del();
        else if constexpr (std::is_same_v<decltype(text), PaneView *>)
            text->removeSelectedText();
        else
            text->textCursor().removeSelectedText();
    };
    // With no focused widget this is null, the casts below give null as well, and the command does
    // nothing.
    QWidget *focus = QApplication::focusWidget();
    if (auto *terminal = qobject_cast<TextArea *>(focus); terminal && terminal->isTerminal()) {
        // Only the far end changes a terminal's text: cut only copies, undo and delete do
        // nothing, and a paste is typed.
        if (itemName == QLatin1String("EditCopy") || itemName == QLatin1String("EditCut"))
            terminal->copy();
        else if (itemName == QLatin1String("EditSelectAll"))
            terminal->selectAll();
        else if (itemName == QLatin1String("EditPaste"))
            terminal->paste();
        return;
    }
    // An editable combo box holds the focus on behalf of its line edit, so the command is passed
    // on to that. A combo box that can't be edited has no line edit, and nothing happens.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        focus = combo->lineEdit();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        apply(line, line->hasSelectedText());
    else if (auto *pane = qobject_cast<PaneView *>(focus))
        apply(pane, pane->hasSelection());
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        apply(plain, plain->textCursor().hasSelection());
    else if (auto *rich = qobject_cast<QTextEdit *>(focus))
        apply(rich, rich->textCursor().hasSelection());
}
