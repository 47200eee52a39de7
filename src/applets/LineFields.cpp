/*
 * Cleans field texts for use in a board line and remembers what was lost on the way. text() and
 * digits() return what may be sent and pass the number of dropped characters to note(); tell()
 * then turns the collected losses into one message, a sentence per field.
 */
#include "applets/LineFields.h"

#include "link/BoardText.h"
#include "link/Session.h"

#include <QStringList>

const char LineFields::LeftOutNotice[] = "LeftOutNotice";

QString LineFields::text(const QString &what, const QString &fieldText)
{
    const BoardText::Field field = BoardText::field(fieldText);
    note(what, field.leftOut, false);
    return field.text;
}

QString LineFields::digits(const QString &what, const QString &fieldText)
{
    // A paste or a program can put into the field what its validator would not let be typed.
    const BoardText::Field field = BoardText::field(fieldText);
    QString kept;
    kept.reserve(field.text.size());
    for (const QChar c : field.text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kept += c;
    }
    // Both losses add up: if field() drops one character and leaves "96x00", kept is "9600" and
    // the count is 1 + (5 - 4) = 2.
    note(what, field.leftOut + int(field.text.size() - kept.size()), true);
    return kept;
}

void LineFields::note(const QString &what, int count, bool digitsOnly)
{
    // Only the first reading under a name counts, even one that lost nothing, so a field read
    // twice for the same line is not reported twice.
    if (m_read.contains(what))
        return;
    m_read.append(what);
    if (count > 0)
        m_losses.append({what, count, digitsOnly});
}

int LineFields::leftOut() const
{
    int count = 0;
    for (const Loss &loss : m_losses)
        count += loss.count;
    return count;
}

QString LineFields::notice() const
{
    QStringList sentences;
    for (const Loss &loss : m_losses) {
        const QString counted = loss.count == 1
                                    ? tr("1 character of %1 was").arg(loss.what)
                                    : tr("%1 characters of %2 were").arg(loss.count).arg(loss.what);
        const QString why = loss.digitsOnly
                                ? tr("it takes digits only.")
                                : tr("a control character, or one the board has no byte for, "
                                     "cannot go into a board line.");
        sentences << tr("%1 left out of what was sent to the board: %2").arg(counted, why);
    }
    return sentences.join(QLatin1Char('\n'));
}

bool LineFields::tell(Session &session) const
{
    if (m_losses.isEmpty())
        return false;
    session.tellUser(LeftOutNotice, notice());
    return true;
}
