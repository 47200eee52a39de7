#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QPlainTextEdit;

// The exact text of one traffic-window pane. The model is what parsers read (a text widget
// would hand back a CR as LF); the widget only mirrors it, brought up to date in batches so a
// byte-by-byte flood costs one layout per batch, not one per byte.
class TextPane : public QObject
{
    Q_OBJECT
public:
    explicit TextPane(QPlainTextEdit *view, QObject *parent = nullptr);

    const QString &text() const { return m_model; }
    void append(const QString &text);
    void append(QChar c);
    void setText(const QString &text);
    void clear() { setText(QString()); }
    // Brings the widget up to date now (normally done by a short timer).
    void flush();

    QPlainTextEdit *view() const { return m_view; }

private:
    void schedule();
    void takeUserEdit();

    QPlainTextEdit *m_view;
    QString m_model;
    QString m_pending;
    bool m_replace = false;
    bool m_updating = false;
    QTimer m_flushTimer;
};
