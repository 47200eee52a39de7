#pragma once

#include <QObject>
#include <QString>

class TextArea;
class UpdatePacer;

// The exact text of one text pane. The model is what parsers read (a text widget would hand
// back a CR as LF and a no-break space as a blank); the widget only mirrors it, brought up to
// date at a bounded pace so that a byte-by-byte flood costs a few layouts a second, not one per
// byte, every CR and LF a line break of its own. A user edit in the widget becomes the model.
class TextPane : public QObject
{
    Q_OBJECT
  public:
    explicit TextPane(TextArea *view, QObject *parent = nullptr);

    const QString &text() const { return m_model; }
    void append(const QString &text);
    void append(QLatin1String text);
    void append(QChar c)
    {
        m_model.append(c);
        changed();
    }
    void setText(const QString &text);
    // Takes the last `count` characters away.
    void chop(qsizetype count);
    void clear() { setText(QString()); }
    // Brings the widget up to date now, shown or not.
    void flush();
    bool isPending() const { return m_replace || m_shown < m_model.size(); }

    TextArea *view() const { return m_view; }

    // While the widget is hidden, its update waits until it is shown.
    void setIdleWhileHidden(bool idle) { m_idleWhileHidden = idle; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void changed();
    void pacedFlush();
    // Shows up to `budget` more characters of the model; true when the widget has caught up.
    bool catchUp(int budget);
    void takeUserEdit();

    TextArea *m_view;
    QString m_model;
    int m_shown = 0; // how much of the model the widget shows
    bool m_replace = false;
    bool m_idleWhileHidden = false;
    UpdatePacer *m_pacer;
};
