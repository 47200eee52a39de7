#pragma once

#include "ui/LineSource.h"
#include "ui/MonoLines.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QTextLayout>
#include <memory>

class QMimeData;

// A multi-line text widget that draws its text from a LineSource and keeps the layouts of the
// lines on screen only, so its memory does not grow with the text. The user reads, selects,
// copies and edits it as a plain text area: the lines wrap at the widget's width, the view
// stays at the end while it is there, and an edit is handed to the source.
class PaneView : public QAbstractScrollArea
{
    Q_OBJECT
  public:
    explicit PaneView(QWidget *parent = nullptr);

    void setSource(LineSource *source);
    LineSource *source() const { return m_source; }
    // The source changed: only by growing at its end, or (`anywhere`) in any way.
    void refresh(bool anywhere);
    // The source changed from the line `line` on; the lines before it are as they were.
    void refreshFrom(qint64 line);

    // Every line as shown, each break a line feed.
    QString toPlainText();
    // The selected text as the source holds it: a line break only where the text has a line
    // end, none where the display breaks a long line.
    QString selectedText();
    bool hasSelection() const { return m_anchor != m_caret; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    qint64 caretPosition() const { return m_caret; }
    void setCaretPosition(qint64 position, bool select = false);
    void moveCaretToEnd() { setCaretPosition(m_source ? m_source->size() : 0); }
    // Whether the end of the text is on screen.
    bool endVisible();
    // Where the caret stands at `position`, in the viewport; empty when it is not on screen.
    QRect cursorRect(qint64 position);

    void copy();
    void cut();
    void paste();
    void selectAll();
    void undo() {}
    void removeSelectedText() { insert(QString()); }

  signals:
    // The user changed the text (typing, cutting, pasting, deleting).
    void edited();

  protected:
    // What a paste inserts; the clipboard's text by default.
    virtual void insertFromMimeData(const QMimeData *source);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    struct Laid {
        LineSource::Line line;
        // Made when the line is not one for MonoLines, or is selected or holds the caret.
        mutable std::shared_ptr<QTextLayout> layout;
        int height = 0;
    };
    // A line on screen, where the last paint put it.
    struct Row {
        qint64 index;
        int top;
        int bottom;
    };

    const Laid &laid(qint64 index);
    // Lays the line out with a QTextLayout; gives its height.
    qreal layOut(const Laid &laid) const;
    QTextLayout &layoutOf(const Laid &laid) const;
    void dropLayouts() { m_laid.clear(); }
    void updateRange();
    // Repaints the lines from `first` to `last` where they are on screen.
    void updateRows(qint64 first, qint64 last);
    qint64 lastTop();
    int textWidth() const;
    qint64 positionAt(const QPoint &point);
    void insert(const QString &text);
    // The user made a selection: it becomes the primary selection where there is one.
    void selectionMade();
    void showCaret();
    void moveCaret(qint64 position, bool select);
    qint64 lineMove(int lines);
    qint64 wordMove(int direction);

    LineSource *m_source = nullptr;
    MonoLines m_mono;
    QHash<qint64, Laid> m_laid;
    QVector<Row> m_rows;
    qint64 m_lines = 1;
    qint64 m_anchor = 0;
    qint64 m_caret = 0;
    bool m_readOnly = false;
};
