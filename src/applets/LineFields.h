#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

class Session;

// The texts of the fields that one press puts into board command lines, each made fit for a
// command line: inside one, a control character, DEL or a byte 0x80 to 0x9F is a key that would
// break, end or edit the line, and a character the board has no byte for would go as "?". Such
// characters are left out, and what was left out of which field is kept, so that the press
// says so once, in one notice, rather than sending something else without a word.
class LineFields
{
    Q_DECLARE_TR_FUNCTIONS(LineFields)
  public:
    // The object name of the notice, so that it can be found.
    static const char LeftOutNotice[];

    // The field's text as it may go into a board line. `what` names the field for the user
    // ("the LCD text"); a field read twice for one press is counted once.
    QString text(const QString &what, const QString &fieldText);
    // The same for a field that takes digits only: everything else is left out too.
    QString digits(const QString &what, const QString &fieldText);

    // Characters left out of all the fields read.
    int leftOut() const;
    // What the notice says: a sentence for each field something was left out of; empty when
    // nothing was.
    QString notice() const;
    // Shows the notice when something was left out; true when it did.
    bool tell(Session &session) const;

  private:
    void note(const QString &what, int count, bool digitsOnly);

    struct Loss {
        QString what;
        int count = 0;
        bool digitsOnly = false;
    };
    QList<Loss> m_losses;
    QList<QString> m_read;
};
