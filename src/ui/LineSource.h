#pragma once

#include <QString>

// A text as a PaneView draws it: display lines, handed out one at a time, so that the widget
// needs only the lines on screen however long the text grows. Positions count the characters
// of the text itself; a line break that is only the display's takes no position.
class LineSource
{
  public:
    struct Line {
        QString text;     // as shown, without its break
        qint64 start = 0; // the position of its first character
        qint64 next = 0;  // the position where the next line starts: past a line end character
                          // of the text, or right after the last character at a display break
    };

    virtual ~LineSource() = default;
    virtual qint64 lineCount() = 0;
    virtual Line line(qint64 index) = 0;
    // The line that holds `position`: the last one that starts at or before it.
    virtual qint64 lineAt(qint64 position) = 0;
    virtual qint64 size() const = 0;
    // A user edit: the characters from `from` to `to` become `text`.
    virtual void replace(qint64 from, qint64 to, const QString &text) = 0;
};
