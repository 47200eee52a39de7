#pragma once

#include <QString>

#include <functional>

class Session;

// The computer's side of a download: once the board's EOT is answered, asks where to save the
// data gathered in `fileguts` and writes it there whole.
class XmodemDownload
{
  public:
    explicit XmodemDownload(Session &session);

    // Saves the download of the board file `name`; `say` appends a line to the status area.
    // The data stays until it is written or the user gives it up: a failed write asks again.
    void save(const QString &name, const std::function<void(const QString &)> &say);

  private:
    Session &m_session;
};
