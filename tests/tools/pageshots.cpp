// Saves a picture of each of the six pages at a few window sizes, for looking at the layout.
// Not run by ctest. Usage: pageshots OUTDIR [DX DY]...   (default sizes: design, +200/+150,
// -250/-200). Run on the offscreen platform at 72 dpi, as the tests do.
#include "support/TestWindow.h"
#include "ui/TabPanel.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>

int main(int argc, char *argv[])
{
    qputenv("QT_FONT_DPI", "72");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() % 2 != 0) {
        fprintf(stderr, "usage: pageshots OUTDIR [DX DY]...\n");
        return 2;
    }
    QList<QSize> deltas;
    for (int i = 2; i + 1 < args.size(); i += 2)
        deltas.append(QSize(args.at(i).toInt(), args.at(i + 1).toInt()));
    if (deltas.isEmpty())
        deltas = {QSize(0, 0), QSize(200, 150), QSize(-250, -200)};
    QDir().mkpath(args.at(1));

    TestWindow t(false);
    for (const QSize &d : deltas) {
        t->content()->resize(Window1::DesignWidth + d.width(), Window1::DesignHeight + d.height());
        for (int page = 0; page < 6; ++page) {
            t.showPage(page);
            QTest::qWait(20);
            const QString file = QStringLiteral("%1/page%2_%3_%4.png")
                                     .arg(args.at(1))
                                     .arg(page + 1)
                                     .arg(d.width())
                                     .arg(d.height());
            if (!t->content()->grab().save(file)) {
                fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
