#pragma once

class QByteArray;
class QFileDevice;

// Writes every byte or says it could not. The file must be open unbuffered, so that a short
// write (a full disk) shows here: a buffered QSaveFile commits what fitted and reports success.
class WholeWrite
{
  public:
    static bool write(QFileDevice &file, const QByteArray &bytes);
};
