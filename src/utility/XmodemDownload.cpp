#include "utility/XmodemDownload.h"

#include "link/Platform.h"
#include "link/Session.h"
#include "link/WholeWrite.h"
#include "utility/TransferMachine.h"

#include <QSaveFile>

#include <algorithm>

XmodemDownload::XmodemDownload(Session &session) : m_session(session) {}

void XmodemDownload::save(const QString &name, const std::function<void(const QString &)> &say)
{
    WindowState &s = m_session.state;
    const qint64 size = std::clamp(s.filegutsindex, 0, int(s.fileguts.size()));
    for (;;) {
        const QString path = m_session.platform().saveFileName(QStringLiteral("text/plain"), name);
        s.f = path;
        if (path.isEmpty()) {
            say(TransferMachine::notSavedLine());
            return;
        }
        say(QStringLiteral("Buffer Cleared"));
        // Written beside the target and put in its place only when complete, so a failed save
        // leaves an existing file as it was.
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            say(QStringLiteral("File: ") + name);
            const QByteArray data =
                QByteArray::fromRawData(reinterpret_cast<const char *>(s.fileguts.data()), size);
            // A write cut short (a full disk) must not be committed as the whole file.
            if (WholeWrite::write(out, data) && out.commit())
                return;
            out.cancelWriting();
        }
        say(QStringLiteral("Cannot write file: ") + path);
    }
}
