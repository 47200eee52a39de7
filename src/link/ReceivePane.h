#pragma once

#include "ui/LineSource.h"

#include <QByteArray>
#include <QLatin1String>
#include <QObject>
#include <QVector>

class PaneView;
class ReceivedBytes;
class UpdatePacer;

// The text of the receive buffer or of the hex pane: its own text (empty until it is set or
// edited) followed by the received bytes from its start on, which both panes share and the hex
// pane shows as their hexadecimal entries. So a received byte costs one byte of memory for the
// two panes, and the widget draws only the lines it shows.
class ReceivePane : public QObject, public LineSource
{
    Q_OBJECT
  public:
    enum Kind { Text, Hex };

    ReceivePane(Kind kind, ReceivedBytes &bytes, PaneView *view, QObject *parent = nullptr);

    QString text() const;
    // The text from the character at `from` on, read without making the whole text (a long
    // session's receive buffer is hundreds of megabytes).
    QString textFrom(qint64 from) const;
    qint64 size() const override;
    bool isEmpty() const { return size() == 0; }
    // The last character, -1 when the text is empty.
    int lastCharacter() const;
    bool endsWith(QLatin1String s, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Whether `s` is in the text from the character at `from` on.
    bool contains(QLatin1String s, Qt::CaseSensitivity cs = Qt::CaseSensitive,
                  qint64 from = 0) const;

    // Characters beyond Latin-1 cannot be received and are stored as "?".
    void setText(const QString &text);
    void clear() { setText(QString()); }
    // The shared bytes grew; the widget shows them at its pace.
    void bytesAdded() { changed(); }
    // Brings the widget up to date now.
    void flush();
    bool isPending() const { return m_pending; }

    PaneView *view() const { return m_view; }

    qint64 lineCount() override;
    Line line(qint64 index) override;
    qint64 lineAt(qint64 position) override;
    void replace(qint64 from, qint64 to, const QString &text) override;

  signals:
    // The text was set or edited: its characters before `keptBefore` are as they were, the
    // rest may differ. Bytes added at the end do not count as a rewrite.
    void rewritten(qint64 keptBefore);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // Where a walk through the text stands: at a character of one unit (a byte of the own text
    // or a received byte), with the characters and blanks of the display line so far.
    struct Walk {
        qint64 unit = 0;
        int sub = 0;
        qint64 position = 0;
        int run = 0;
        int blanks = 0;
    };
    enum class Step { Character, LineEnd, End };

    qint64 unitCount() const;
    int unitCharacters(qint64 unit, char *out) const;
    Step advance(Walk &walk, QString *shown) const;
    void index();
    void lineEnded();
    void restart();
    void startAfresh(const QByteArray &own);
    void changed(bool anywhere = false);
    void pacedFlush();
    QByteArray latin1Text() const;

    Kind m_kind;
    ReceivedBytes &m_bytes;
    PaneView *m_view;
    UpdatePacer *m_pacer;
    QByteArray m_own;
    qint64 m_start = 0;      // the first received byte of this pane
    qint64 m_wideBefore = 0; // the received bytes' wideCount() at m_start
    int m_breakEvery = 0;

    QVector<Walk> m_marks; // the start of every MarkLines-th display line
    Walk m_indexed;        // how far the display lines are counted
    qint64 m_lines = 0;    // display lines ended before m_indexed
    Walk m_next;           // the start of the line after m_nextAfter, for reading lines in order
    qint64 m_nextAfter = -1;
    bool m_pending = false;
    bool m_anywhere = false;
};
