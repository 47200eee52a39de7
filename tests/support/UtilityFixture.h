#pragma once

#include "SimUtility.h"
#include "TestWindow.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TextPane;
class TransferEngine;
enum class TransferState;

// A main window on its "Utility" tab, talking to a simulated board that has the utilities, with
// a folder for the computer's side of the transfers.
class UtilityFixture
{
  public:
    UtilityFixture();

    TestWindow &w() { return m_window; }
    SimBoard &board() { return m_window.board(); }
    SimUtility &sim() { return m_sim; }
    WindowState &state() { return m_window.session().state; }
    TransferEngine *engine();
    // The transfer state `xstate`.
    TransferState xstate();
    // The exact text of `TransferStatus`.
    QString status();

    // A path in the computer-side folder, and a file written there.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString writeFile(const QString &name, const QByteArray &bytes) const;
    static QByteArray readFile(const QString &path);

    // Presses "Copy file to MM Drive" with `path` chosen in the dialog and waits until the
    // board has the file and the program has sent EOT; false on timeout.
    bool upload(const QString &path, int blocks);
    // Presses "Save from MM Drive" for board file `name`, answers the save dialog with
    // `savePath` (empty: cancel) and waits for the download's end; false on timeout.
    bool download(const QString &name, const QString &savePath, int blocks);

    // Bytes of every value in a fixed order, `size` of them.
    static QByteArray pattern(int size);
    // `bytes` filled up to whole blocks of 128 with `fill`; an empty file fills one block when
    // `emptyIsOneBlock`.
    static QByteArray padded(const QByteArray &bytes, char fill, bool emptyIsOneBlock);
    // How long a transfer of `blocks` may take at one block per tick, with room for a busy
    // machine.
    static int budgetMs(int blocks) { return 3000 + blocks * 150; }
    // A file of more than 256 blocks is there for the block numbers that wrap; at one block per
    // tick of the program's period it would take 13 s, so Timer5 ticks five times as fast for
    // it. The waits counted in ticks shrink alike, and such a transfer on a sound line meets
    // none of them.
    void quickenWrappingTransfer(int blocks);

  private:
    TestWindow m_window;
    SimUtility m_sim;
    QTemporaryDir m_dir;
};
