#pragma once

#include "ui/LineSource.h"

#include <QString>
#include <QVector>

// A text area's own text: a plain text whose lines end at LF, CR or the pair CR LF, as a text
// document takes them. A run of DisplayLines::SoftBreakChars without a line end goes on on the next
// display line, so that the widget never lays out a line that grows without bound.
class PlainText : public LineSource
{
  public:
    const QString &text() const { return m_text; }

    qint64 lineCount() override { return m_starts.size(); }
    Line line(qint64 index) override;
    qint64 lineAt(qint64 position) override;
    qint64 size() const override { return m_text.size(); }
    void replace(qint64 from, qint64 to, const QString &text) override;

  private:
    // Counts the lines again from the one that holds `position`.
    void index(qint64 position);

    QString m_text;
    QVector<qint64> m_starts{0}; // where each display line starts
};
