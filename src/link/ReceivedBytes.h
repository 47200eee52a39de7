#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

// The received bytes that the receive buffer and the hex pane show, kept once for both: each
// pane reads them from its own start on. Positions count every byte ever appended, so they stay
// valid when bytes that no reader needs any more are let go.
class ReceivedBytes
{
  public:
    void append(char byte)
    {
        m_bytes.append(byte);
        m_wide += static_cast<unsigned char>(byte) >= 16;
    }
    qint64 end() const { return m_base + m_bytes.size(); }
    // How many bytes ever appended have a two-digit hexadecimal entry: a pane's size is kept
    // from it, so that it need not count them.
    qint64 wideCount() const { return m_wide; }
    char at(qint64 position) const { return m_bytes.at(position - m_base); }
    // The bytes from `position` to the end.
    QByteArrayView from(qint64 position) const
    {
        return QByteArrayView(m_bytes).sliced(position - m_base);
    }

    // A reader's start, read whenever bytes may be let go; it must outlive this.
    void addReader(const qint64 *start) { m_readers.append(start); }
    // Lets go of the bytes before every reader's start.
    void release();

  private:
    QByteArray m_bytes;
    qint64 m_base = 0; // the position of m_bytes[0]
    qint64 m_wide = 0;
    QVector<const qint64 *> m_readers;
};
