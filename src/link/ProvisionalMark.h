#pragma once

#include <QString>
#include <QWidget>

class ConsoleMirror;
class TextArea;

// Keys typed in the console whose echo has not come yet, drawn where the board's cursor is:
// quick feedback, not the console's text. It lies over the text area and takes no mouse
// press; the console gives it the keys and says when the cursor may have moved.
class ProvisionalMark : public QWidget
{
    Q_OBJECT
  public:
    ProvisionalMark(TextArea *area, ConsoleMirror *mirror);

    // The keys shown; none hides the mark.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // Puts the mark at the board's cursor as the text area shows it now, everything received
    // so far shown first.
    void place();

  protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TextArea *m_area;
    ConsoleMirror *m_mirror;
    QString m_text;
};
