/*
 * Drives uploads and downloads through the window's own buttons and waits on the board until both
 * are done, with small helpers for the files on either side. Dialog answers must be queued before
 * the click that opens the dialog.
 */
#include "UtilityFixture.h"

#include "link/TextPane.h"
#include "utility/TransferEngine.h"

#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// The simulator attaches itself to the window's board, so m_window has to be declared before
// m_sim.
UtilityFixture::UtilityFixture() : m_sim(m_window.board())
{
    m_window.showPage(1);
    // A step the transfer's table does not allow fails the test that drove the program there.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("illegal transfer step")));
}

TransferEngine *UtilityFixture::engine()
{
    return m_window->findChild<TransferEngine *>();
}

TransferState UtilityFixture::xstate()
{
    return engine()->xstate();
}

QString UtilityFixture::status()
{
    return engine()->status()->text();
}

QString UtilityFixture::writeFile(const QString &name, const QByteArray &bytes) const
{
    const QString p = path(name);
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return p;
}

QByteArray UtilityFixture::readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The two sides finish at different moments, so the wait asks for both the program's state and the
// board's.
bool UtilityFixture::upload(const QString &path, int blocks)
{
    m_window.platform().openAnswers << path;
    m_window.click(QStringLiteral("LoadButtonA"));
    return board().waitFor(
        [this] { return xstate() == TransferState::xsenddone && !m_sim.transferRunning(); },
        budgetMs(blocks));
}

bool UtilityFixture::download(const QString &name, const QString &savePath, int blocks)
{
    m_window.ctl<QLineEdit>(QStringLiteral("SaveName"))->setText(name);
    m_window.platform().saveAnswers << savePath;
    m_window.click(QStringLiteral("SaveFromMMButton"));
    return board().waitFor([this] { return xstate() == TransferState::xrecvdone; },
                           budgetMs(blocks));
}

void UtilityFixture::quickenWrappingTransfer(int blocks)
{
    if (blocks > 256)
        m_window.timer(QStringLiteral("Timer5"))->setInterval(10);
}

// Since 37 is odd, 256 bytes in a row hold each value once. The term i / 256 shifts each such run
// by one: byte 0 is 0, byte 1 is 37, byte 256 is 1.
QByteArray UtilityFixture::pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + i / 256) & 255);
    return bytes;
}

// 300 bytes become 384, 128 stay 128.
QByteArray UtilityFixture::padded(const QByteArray &bytes, char fill, bool emptyIsOneBlock)
{
    qsizetype blocks = (bytes.size() + 127) / 128;
    if (blocks == 0 && emptyIsOneBlock)
        blocks = 1;
    return bytes + QByteArray(blocks * 128 - bytes.size(), fill);
}
