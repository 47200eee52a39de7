#include "utility/XmodemDownload.h"

#include "link/DebugWindow.h"
#include "link/Platform.h"
#include "link/ReceivePane.h"
#include "link/SerialLink.h"
#include "link/Session.h"
#include "link/TextPane.h"
#include "link/WholeWrite.h"
#include "ui/NameResolver.h"
#include "utility/TransferEngine.h"
#include "utility/TransferProtocol.h"

#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

using namespace TransferState;

XmodemDownload::XmodemDownload(Session &session, TransferEngine &engine)
    : QObject(&engine), m_session(session), m_engine(engine), m_receiver(session.state)
{
    NameResolver names(session.controls(), QStringLiteral("XmodemDownload"));
    m_saveName = names.control<QLineEdit>(QStringLiteral("SaveName"));
}

QString XmodemDownload::saveName() const
{
    return m_saveName->text();
}

void XmodemDownload::SaveFromMMButton_Action()
{
    // Nothing may be typed into a transfer that is under way.
    if (m_engine.refusedToStart())
        return;
    // An empty name is sent as it is; a name that would end the quoted string is not.
    if (!TransferEngine::isQuotable(saveName())) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        return;
    }
    m_engine.status()->append(m_engine.writeDriveCommand());
    m_session.state.xstate = xrecvdrive;
    m_engine.startTimer5();
}

void XmodemDownload::sendStart()
{
    WindowState &s = m_session.state;
    m_session.receiveBuffer()->clear();
    // The name may have been edited since the press; it is checked where it is sent.
    const QString name = saveName();
    if (!TransferEngine::isQuotable(name)) {
        m_engine.appendStatus(TransferEngine::nameRefusedLine());
        stop();
        return;
    }
    const QString quoted = QLatin1Char('"') + name + QLatin1Char('"');
    m_session.writeLine(QStringLiteral("xmodem send ") + quoted);
    m_engine.appendStatus(QStringLiteral("xmodem receive ") + quoted);
    m_receiver.start();
    m_engine.appendStatus(QStringLiteral("Started. "));
    s.xstate = xrecvnak;
}

void XmodemDownload::sendNak()
{
    TransferOutput out;
    const auto result = m_receiver.askToStart(out);
    m_engine.apply(out);
    if (result == XmodemReceiver::Result::Failed) {
        stop();
        return;
    }
    if (m_session.state.xstate != xrecvblocks)
        return;
    DebugWindow *traffic = m_session.trafficWindow();
    traffic->bufferOut()->clear();
    traffic->hexBuffer()->clear();
}

void XmodemDownload::storeByte(unsigned char byte)
{
    m_receiver.take(byte);
}

void XmodemDownload::checkBlocks()
{
    TransferOutput out;
    const auto result = m_receiver.tick(out, m_engine.timer5Period(), m_engine.listening());
    m_engine.apply(out);
    switch (result) {
    case XmodemReceiver::Result::Accepted: {
        DebugWindow *traffic = m_session.trafficWindow();
        traffic->bufferOut()->clear();
        traffic->hexBuffer()->clear();
        break;
    }
    case XmodemReceiver::Result::Failed:
        stop();
        break;
    default:
        break;
    }
}

void XmodemDownload::lineLost(const QString &why)
{
    // A download whose EOT was answered is complete and is still saved.
    if (m_session.state.xstate < xrecvdrive || m_session.state.xstate >= xrecvsave)
        return;
    m_engine.appendStatus(QStringLiteral("Stopped: ") + why);
    m_engine.appendStatus(TransferEngine::notSavedLine());
    stop();
}

void XmodemDownload::stop()
{
    m_engine.stopTimer5();
    m_session.state.xstate = xrecvdone;
}

void XmodemDownload::save()
{
    WindowState &s = m_session.state;
    // Stopped before the dialog: no step of the download runs while it is open.
    stop();
    const QString name = saveName();
    const qint64 size = std::clamp(s.filegutsindex, 0, int(s.fileguts.size()));
    // The data stays until it is written or the user gives it up: a failed write asks again.
    for (;;) {
        const QString path = m_session.platform().saveFileName(QStringLiteral("text/plain"), name);
        s.f = path;
        if (path.isEmpty()) {
            m_engine.appendStatus(TransferEngine::notSavedLine());
            return;
        }
        m_engine.appendStatus(QStringLiteral("Buffer Cleared"));
        // Written beside the target and put in its place only when complete, so a failed save
        // leaves an existing file as it was.
        QSaveFile out(path);
        if (out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            m_engine.appendStatus(QStringLiteral("File: ") + name);
            const QByteArray data =
                QByteArray::fromRawData(reinterpret_cast<const char *>(s.fileguts.data()), size);
            // A write cut short (a full disk) must not be committed as the whole file.
            if (WholeWrite::write(out, data) && out.commit())
                return;
            out.cancelWriting();
        }
        m_engine.appendStatus(QStringLiteral("Cannot write file: ") + path);
    }
}
