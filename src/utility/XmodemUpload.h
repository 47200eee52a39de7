#pragma once

#include <QStringList>

class Session;

// The computer's side of an upload: asks for the file and reads it whole into `fileguts`, its
// last block filled with zeros, before anything is sent.
class XmodemUpload
{
  public:
    explicit XmodemUpload(Session &session);

    // The press of "Copy file to MM Drive": true when a file was read and can be sent; `lines`
    // for the status area say what was read, or why nothing will be sent.
    bool readFile(QStringList &lines);

  private:
    Session &m_session;
};
