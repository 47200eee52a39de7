#pragma once

#include <QImage>
#include <QString>

// The two board pictures shown on the board reference pages. Each is read from the resource
// folder on the first call that finds it and kept for the rest of the run; while it cannot be
// read (no folder, no file, not a picture) a call gives a null image, says nothing, and the next
// call looks again.
class BoardPictures
{
  public:
    // The VELMORA1 board, "velmora1e2.jpg".
    static QImage velmora1e2();
    // The BRISKAL board, "J9pinoutx.jpg".
    static QImage J9pinoutx();

    // "Resources" in the parent of the folder that holds the program.
    static QString resourceFolder();
    // Points the loaders at another folder (empty: back to the program's own) and forgets the
    // pictures read so far. Meant for tests.
    static void setResourceFolder(const QString &folder);

  private:
    static QImage load(QImage &cache, const QString &fileName);
};
