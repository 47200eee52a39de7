#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class FaultRelay;
class QProcess;
class SimBoard;

// What a simulated board does for the "Utility" tab: answers the information query, keeps the
// clock line it was given, changes drive, lists a drive's files with a page prompt, and runs
// XMODEM transfers on "xmodem receive" and "xmodem send" lines. Each drive is a folder on the
// computer, so a test puts files on the board and reads back what the board saved.
//
// The transfers are spoken either by this simulator's own XMODEM peer, which can be told to
// misbehave, or by lrzsz's rx and sx: then the board hands the line to the child process for
// the transfer and takes it back when the process ends.
class SimUtility : public QObject
{
    Q_OBJECT
  public:
    enum class Peer { Simulated, Lrzsz };

    static const QString InfoQuery;
    // A checksum XMODEM block built here, independently of the program, for scripted faults.
    static QByteArray makeBlock(int number, const QByteArray &data);

    explicit SimUtility(SimBoard &board, QObject *parent = nullptr);
    ~SimUtility() override;

    // The nine lines the information query prints, in the order of the query.
    void setInfo(const QStringList &values);
    QStringList info() const { return m_info; }
    // The date and time texts of the last clock line, "" until one has run.
    QString clockDate() const { return m_date; }
    QString clockTime() const { return m_time; }

    // "A:" or "B:", as the last drive command chose; "A:" at first.
    QString drive() const { return m_drive; }
    QString folder(const QString &drive) const;
    void putFile(const QString &drive, const QString &name, const QByteArray &bytes);
    bool hasFile(const QString &drive, const QString &name) const;
    QByteArray file(const QString &drive, const QString &name) const;

    // Lines per page of the "files" listing before the page prompt; 0 never pauses.
    void setFilesPageLines(int lines) { m_pageLines = lines; }
    // The lines "files" prints for a drive: one per file, then a count.
    QStringList listing(const QString &drive) const;

    void setPeer(Peer peer) { m_peer = peer; }
    bool transferRunning() const { return m_xfer != Xfer::None; }
    bool waitForTransferEnd(int timeoutMs);
    // Of the finished lrzsz process: exit code and what it printed on stderr.
    QString peerReport() const { return m_report; }
    // Options given to rx or sx before the usual ones ("-c": rx asks for the CRC form).
    void setPeerOptions(const QStringList &options) { m_peerOptions = options; }
    // The line between the board and rx or sx, where a test puts its faults.
    FaultRelay &relay() { return *m_relay; }
    // The next xmodem command is refused with this line instead of being run.
    void refuseXmodemOnce(const QString &line) { m_refusal = line; }

    // Simulated peer, board receiving: every block as it arrived, resends included.
    QList<QByteArray> blocksReceived() const { return m_blocks; }
    // Simulated peer, board sending: the bytes the program answered with (NAKs, ACKs).
    QByteArray answersReceived() const { return m_answers; }

    // Faults of the simulated peer.
    // Receiving: block `number` (counted from 1) is answered with NAK `times` times first.
    void nakBlock(int number, int times) { m_naks.insert(number, times); }
    // Receiving: EOT is answered with NAK `times` times first, as some receivers do.
    void nakEot(int times) { m_eotNaks = times; }
    // Sending: the first send of block `number` goes out as `bytes` instead.
    void replaceBlockOnce(int number, const QByteArray &bytes) { m_replace.insert(number, bytes); }
    // Sending: every block leaves in two halves, `firstMs` and `restMs` after the answer that
    // asked for it, as a slow line would deliver it across the program's ticks; only the next
    // `sends` sends when that is not negative.
    void splitBlocks(int firstMs, int restMs, int sends = -1);
    // Sending: what fills the last block past the file's end.
    void setPadByte(char byte) { m_pad = byte; }

  private:
    int m_splitsLeft = -1;
    // A line delivers in order: what is sent while a split block is on its way follows it.
    bool m_splitInFlight = false;
    QByteArray m_afterSplit;

  public:
  signals:
    void transferFinished();

  private:
    enum class Xfer { None, Receiving, Sending };
    enum class SendStep { WaitStart, WaitAnswer, WaitEotAnswer };

    QStringList xmodemCommand(const QString &args);
    QStringList filesCommand();
    bool byteHook(char byte);
    void printPage();
    void finish();

    void receiveByte(char byte);
    void sendByte(char byte);
    void sendCurrent();
    void emitBytes(const QByteArray &bytes);

    void startProcess(const QString &program, const QStringList &args);

    SimBoard &m_board;
    QTemporaryDir m_root;
    QStringList m_info;
    QString m_date;
    QString m_time;
    QString m_drive = QStringLiteral("A:");

    int m_pageLines = 0;
    QStringList m_pending;
    bool m_paused = false;

    Peer m_peer = Peer::Simulated;
    Xfer m_xfer = Xfer::None;
    QString m_name;

    // Simulated receive.
    QByteArray m_in;
    QByteArray m_data;
    int m_expected = 1;
    QList<QByteArray> m_blocks;
    QHash<int, int> m_naks;
    int m_eotNaks = 0;

    // Simulated send.
    SendStep m_step = SendStep::WaitStart;
    QByteArray m_source;
    int m_blockCount = 0;
    int m_current = 1;
    QByteArray m_answers;
    QHash<int, QByteArray> m_replace;
    int m_firstMs = -1;
    int m_restMs = -1;
    char m_pad = 0x1A;

    // lrzsz.
    std::unique_ptr<QProcess> m_process;
    QByteArray m_toProcess;
    bool m_started = false;
    QString m_report;
    QStringList m_peerOptions;
    FaultRelay *m_relay = nullptr;
    QString m_refusal;
};
