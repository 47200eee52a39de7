/*
 * Repeats short writes until all bytes are taken.
 */
#include "link/WholeWrite.h"

#include <QByteArray>
#include <QFileDevice>

bool WholeWrite::write(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // Zero counts as failure too; otherwise the loop would never end.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
