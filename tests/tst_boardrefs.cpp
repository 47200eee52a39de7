/*
 * Tests the reference pictures of two boards and the pin locator on the VELMORA page. Pictures are
 * loaded on demand from a resource folder, kept after a good load and tried again after a failed
 * one; the pages show them as canvas backdrops. A click on row k of Listbox2 shows marker Oval(k +
 * 1) above the picture and hides the one shown before. The tests compare pixels, widget places and
 * pin data, so the drawings, the page design and the pin tables have to agree.
 */
#include "support/TestWindow.h"

#include "PinLabels.h"

#include "applets/BoardPictures.h"
#include "applets/BoardReferences.h"
#include "link/SerialLink.h"
#include "ui/Canvas.h"
#include "ui/PinTable.h"
#include "ui/TabPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Page indexes as used by showPage and by the tab panel's widget(); reordering the tabs means
// changing them.
constexpr int VelmoraPage = 4;
constexpr int BriskalPage = 5;
// Given in window coordinates like the lefts below. Subtracting Canvas1Origin turns them into
// places on the picture: 261 - 66 = 195 for the top.
constexpr int MarkerTop = 261;
const QSize VelmoraSize(771, 244);
const QSize BriskalSize(787, 623);
const QPoint Canvas1Origin(29, 66);

// Window Lefts of Oval1 to Oval30, as the VELMORA page is designed.
constexpr int MarkerLefts[30] = {119, 139, 160, 180, 202, 222, 243, 264, 285, 306,
                                 327, 347, 368, 390, 410, 431, 452, 473, 492, 514,
                                 534, 555, 578, 597, 617, 638, 659, 679, 699, 721};

// The folder the build writes the pictures to, found from the test program's own folder: up one
// level, then Resources. cleanPath removes the "..", so the path can be compared as text.
QString builtFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources");
}

// Any name but the first gives J9pinoutx, so pass only the two file names used in the data rows.
QImage loadPicture(const QString &file)
{
    return file == "velmora1e2.jpg" ? BoardPictures::velmora1e2() : BoardPictures::J9pinoutx();
}

// Creates the target folder if needed. QFile::copy does not overwrite, so the result is false when
// the target file already exists.
bool copyBuilt(const QString &file, const QString &toFolder)
{
    QDir().mkpath(toFolder);
    return QFile::copy(builtFolder() + '/' + file, toFolder + '/' + file);
}

// Numbers of the markers that are not hidden.
QList<int> shownMarkers(TestWindow &t)
{
    // Asks isHidden and not isVisible, because a marker that is switched on still counts as not
    // visible while its page is in the background.
    QList<int> shown;
    for (int n = 1; n <= 30; ++n)
        if (!t.ctl<QWidget>(QString("Oval%1").arg(n))->isHidden())
            shown << n;
    return shown;
}

// The limits leave room for slight changes of shade. A pad's gold has green above 100 and can't
// pass for marker red, which needs green below 60.
bool isMarkerRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

BoardReferences *locator(TestWindow &t)
{
    return t->findChild<BoardReferences *>();
}

} // namespace

class TestBoardRefs : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase() { TestWindow::prepareApplication(); }
    // Runs after each test, also a failed one, so a temporary folder set by one test does not stay
    // in force for the next.
    void cleanup() { BoardPictures::setResourceFolder(QString()); }

    // Loaders.
    void resourceFolderIsBesideTheProgramsFolder();
    void pictureIsReadOnceAndKept_data();
    void pictureIsReadOnceAndKept();
    void missingPictureGivesNoneAndIsRetried_data();
    void missingPictureGivesNoneAndIsRetried();

    // The generated pictures.
    void eachJ1PadLiesUnderItsMarker();
    void drawingsTellWhatEachPinOffers();

    // The pages.
    void canvasesShowThePictures();
    void windowOpensWithoutPictures();
    void oneMissingPictureLeavesTheOther();

    // Pin locator.
    void startsWithNoMarkerAndNoSelection();
    void cellClickShowsTheRowsMarker_data();
    void cellClickShowsTheRowsMarker();
    void clickSequences();
    void mouseClickOnACellMarksItsPin();
    void keyboardLeavesTheMarker();
    void markersAtTheirWindowPlacesAboveThePicture();
    void sendsNothingToTheBoard();
};

void TestBoardRefs::resourceFolderIsBesideTheProgramsFolder()
{
    QCOMPARE(BoardPictures::resourceFolder(), builtFolder());
    // The build draws both pictures there, each the size of its canvas.
    QCOMPARE(BoardPictures::velmora1e2().size(), VelmoraSize);
    QCOMPARE(BoardPictures::J9pinoutx().size(), BriskalSize);
}

void TestBoardRefs::pictureIsReadOnceAndKept_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("VELMORA1") << "velmora1e2.jpg";
    QTest::newRow("BRISKAL") << "J9pinoutx.jpg";
}

// Loads from a temporary copy, then deletes the file and later puts junk in its place. An equal
// cacheKey shows that the same image data came back and nothing was decoded again.
void TestBoardRefs::pictureIsReadOnceAndKept()
{
    QFETCH(QString, file);
    QTemporaryDir tmp;
    QVERIFY(copyBuilt(file, tmp.path()));
    BoardPictures::setResourceFolder(tmp.path());

    const QImage first = loadPicture(file);
    QVERIFY(!first.isNull());
    QVERIFY(QFile::remove(tmp.filePath(file)));
    const QImage again = loadPicture(file);
    QVERIFY(!again.isNull());
    QCOMPARE(again.cacheKey(), first.cacheKey());

    // Another file under the same name is not read either.
    QFile other(tmp.filePath(file));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("not a picture");
    other.close();
    QCOMPARE(loadPicture(file).cacheKey(), first.cacheKey());
}

// Two files times five kinds of failure make ten rows, each named after both.
void TestBoardRefs::missingPictureGivesNoneAndIsRetried_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("setup");
    for (const char *file : {"velmora1e2.jpg", "J9pinoutx.jpg"}) {
        for (const char *setup :
             {"no folder", "no file", "empty file", "not a picture", "cut-off picture"})
            QTest::addRow("%s, %s", file, setup) << file << setup;
    }
}

void TestBoardRefs::missingPictureGivesNoneAndIsRetried()
{
    QFETCH(QString, file);
    QFETCH(QString, setup);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("Resources");
    const QString path = folder + '/' + file;
    // The other four setups have the folder; "no file" stops there and leaves it empty.
    if (setup != "no folder")
        QVERIFY(QDir().mkpath(folder));
    if (setup == "empty file" || setup == "not a picture" || setup == "cut-off picture") {
        QByteArray bytes;
        if (setup == "not a picture")
            bytes = "GIF89a but not really";
        if (setup == "cut-off picture") {
            QFile built(builtFolder() + '/' + file);
            QVERIFY(built.open(QIODevice::ReadOnly));
            // The first 40 bytes of the real picture: the start is genuine, but the image data is
            // missing.
            bytes = built.read(40);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The tests before this one may have loaded the same picture. The null results below therefore
    // require that a change of folder also drops the kept image.
    BoardPictures::setResourceFolder(folder);

    // No picture, and not a word about it.
    QTest::failOnWarning(QRegularExpression(".*"));
    // Asked twice, so that a failure is neither remembered as a picture nor reported on a later
    // call. Any warning fails the test from here on.
    QVERIFY(loadPicture(file).isNull());
    QVERIFY(loadPicture(file).isNull());

    // Once the picture is there, the next call finds it.
    QFile::remove(path);
    // The broken file had to be removed first, since the copy would not replace it. For "no
    // folder" the copy makes the folder as well.
    QVERIFY(copyBuilt(file, folder));
    const QImage found = loadPicture(file);
    QVERIFY(!found.isNull());
    QCOMPARE(found.size(), file == "velmora1e2.jpg" ? VelmoraSize : BriskalSize);
}

void TestBoardRefs::eachJ1PadLiesUnderItsMarker()
{
    // The marker's centre on the canvas must be the centre of the pad drawn for its pin; the
    // pads are gold, everything around them is not.
    const QImage picture = BoardPictures::velmora1e2();
    QVERIFY(!picture.isNull());
    // Gold here means strong red, fair green and clearly less blue. The last condition, red over
    // blue by more than 90, rules out white and grey.
    auto isGold = [](QRgb c) {
        return qRed(c) > 150 && qGreen(c) > 100 && qBlue(c) < 120 && qRed(c) - qBlue(c) > 90;
    };
    for (int n = 1; n <= 30; ++n) {
        // The centre of the 9 by 10 marker in picture coordinates. For pin 1 that is 119 - 29 +
        // 4.5 = 94.5 across and 261 - 66 + 5 = 200 down.
        const double cx = MarkerLefts[n - 1] - Canvas1Origin.x() + 4.5;
        const double cy = MarkerTop - Canvas1Origin.y() + 5.0;
        double sx = 0, sy = 0;
        int count = 0;
        // Searches 9 pixels to each side of the centre. Markers are at least 19 apart, so the
        // window ends before the midpoint to the next pad. For pin 1 it covers x from 85 to 103.
        for (int y = int(cy) - 9; y <= int(cy) + 9; ++y) {
            for (int x = int(cx) - 9; x <= int(cx) + 9; ++x) {
                if (isGold(picture.pixel(x, y))) {
                    // Half a pixel is added because a pixel's centre lies there; without it the
                    // average would be 0.5 too small.
                    sx += x + 0.5;
                    sy += y + 0.5;
                    ++count;
                }
            }
        }
        const QByteArray pin = "J1 pin " + QByteArray::number(n);
        // Also keeps the divisions below from dividing by zero when no gold is found.
        QVERIFY2(count >= 30, pin);
        QVERIFY2(qAbs(sx / count - cx) <= 1.0, pin);
        QVERIFY2(qAbs(sy / count - cy) <= 1.0, pin);
    }
}

void TestBoardRefs::drawingsTellWhatEachPinOffers()
{
    // What the drawings write about each MMBasic pin, over it or over a run that holds it.
    using namespace PinLabels;
    // Both maps go from an MMBasic pin number to all the texts a drawing writes for it, gathered
    // from the pin notes and from the brackets or runs that cover several pins.
    QHash<int, QStringList> briskal, velmora;
    // Brackets count in J1 pins. Those before j1FirstIo have no MMBasic number and are skipped by
    // qMax; j1FirstIo itself becomes pin 1.
    for (const J1Bracket &b : j1Brackets)
        for (int j1 = qMax(b.first, j1FirstIo); j1 <= b.last; ++j1)
            velmora[j1 - j1FirstIo + 1] << b.caption;
    for (const HeaderPin &h : header2x13)
        briskal[h.mmPin] << h.note;
    for (const ArduinoPin &a : arduinoPins)
        briskal[a.mmPin] << a.note;
    for (const PinRun *run : briskalRuns)
        for (int pin = run->first; pin <= run->last; ++pin)
            briskal[pin] << run->text;

    // Words a drawing uses, and the selector items they stand for.
    const QList<QPair<QString, QStringList>> words = {
        {"digital in/out", {"Digital Input", "Digital Output"}},
        {"analog in", {"Analog Input"}},
        {"freq", {"Frequency Input"}},
        {"period", {"Period Input"}},
        {"count", {"Counting Input"}},
        {"open collector", {"Open Collector"}},
    };
    for (int pin = 1; pin <= 40; ++pin) {
        const QStringList offered = PinTable::items(pin);
        for (const auto &[board, drawing] :
             {std::pair{"BRISKAL", &briskal}, {"VELMORA1", &velmora}}) {
            if (board == QLatin1String("VELMORA1") && pin > 20)
                continue; // the VELMORA1 has MMBasic pins 1 to 20 only
            const QString says = drawing->value(pin).join(", ");
            for (const auto &[word, items] : words) {
                // A phrase counts as offered only if all its items are in the selector: "digital
                // in/out" needs both Digital Input and Digital Output.
                const bool offers = std::all_of(items.begin(), items.end(), [&](const QString &i) {
                    return offered.contains(i);
                });
                // Compares both ways. If the selector offers something the drawing doesn't
                // mention, the message says "lacks"; if the drawing mentions what the selector
                // doesn't offer, it says "claims". A change to the pin table or to a caption must
                // therefore be made on both sides.
                QVERIFY2(says.contains(word) == offers,
                         qPrintable(QStringLiteral("%1 pin %2: \"%3\" %4 \"%5\"")
                                        .arg(board)
                                        .arg(pin)
                                        .arg(says, offers ? "lacks" : "claims", word)));
            }
        }
    }
}

void TestBoardRefs::canvasesShowThePictures()
{
    TestWindow t(false);
    auto *canvas1 = t.ctl<Canvas>("Canvas1");
    auto *canvas2 = t.ctl<Canvas>("Canvas2");
    QCOMPARE(canvas1->backdrop().size(), VelmoraSize);
    QCOMPARE(canvas2->backdrop().size(), BriskalSize);
    // Picture and markers line up only if the canvas sits at exactly this place and has the
    // picture's size, so no scaling or offset comes in.
    QCOMPARE(canvas1->mapTo(t->content(), QPoint()), Canvas1Origin);
    QCOMPARE(canvas1->size(), VelmoraSize);
    QCOMPARE(canvas2->mapTo(t->content(), QPoint()), QPoint(30, 70));
    QCOMPARE(canvas2->size(), BriskalSize);

    // What the page shows is the picture, drawn from the canvas's corner.
    t.showPage(BriskalPage);
    const QImage shown = canvas2->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Both images are brought to the same format so that their pixel values can be compared
    // directly. The points include the first pixel and the last, (786, 622) in a picture of 787 by
    // 623.
    const QImage file = BoardPictures::J9pinoutx().convertToFormat(QImage::Format_RGB32);
    for (const QPoint &p : {QPoint(0, 0), QPoint(100, 300), QPoint(786, 622), QPoint(400, 40)})
        QCOMPARE(shown.pixel(p), file.pixel(p));
}

void TestBoardRefs::windowOpensWithoutPictures()
{
    QTemporaryDir tmp;
    BoardPictures::setResourceFolder(tmp.filePath("nowhere"));
    TestWindow t(false);
    QVERIFY(t->isVisible());
    QVERIFY(t.ctl<Canvas>("Canvas1")->backdrop().isNull());
    QVERIFY(t.ctl<Canvas>("Canvas2")->backdrop().isNull());

    // The locator still works; its marker shows on the empty canvas.
    t.showPage(VelmoraPage);
    // Row 7 belongs to pin 8, hence Oval8 below.
    locator(t)->Listbox2_CellClick(7, 0, 0, 0);
    auto *marker = t.ctl<QWidget>("Oval8");
    QVERIFY(marker->isVisible());
    QWidget *page = t->tabPanel()->widget(VelmoraPage);
    const QImage shot = page->grab().toImage();
    QVERIFY(isMarkerRed(shot.pixel(marker->geometry().center())));
}

void TestBoardRefs::oneMissingPictureLeavesTheOther()
{
    QTemporaryDir tmp;
    // Only one of the two files is in the folder, so a load that gave up on both after one failure
    // would show here.
    QVERIFY(copyBuilt("velmora1e2.jpg", tmp.path()));
    BoardPictures::setResourceFolder(tmp.path());
    TestWindow t(false);
    QCOMPARE(t.ctl<Canvas>("Canvas1")->backdrop().size(), VelmoraSize);
    QVERIFY(t.ctl<Canvas>("Canvas2")->backdrop().isNull());
}

// The table must not select a first row by itself, because a selected row without a marker would
// point to no pin.
void TestBoardRefs::startsWithNoMarkerAndNoSelection()
{
    TestWindow t(false);
    QVERIFY(shownMarkers(t).isEmpty());
    auto *table = t.ctl<QTableWidget>("Listbox2");
    QVERIFY(table->selectionModel()->selectedIndexes().isEmpty());
    QCOMPARE(table->rowCount(), 30);
}

// Row r shows marker r + 1, whatever the column and even if the cell is empty. Rows -1 and 30 lie
// just outside the table and must leave no marker at all.
void TestBoardRefs::cellClickShowsTheRowsMarker_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("shown");
    QTest::newRow("row 0, Function") << 0 << 1 << QList<int>{1};
    QTest::newRow("row 29, J1 Pin") << 29 << 0 << QList<int>{30};
    QTest::newRow("row 12, empty Open Collector") << 12 << 8 << QList<int>{13};
    QTest::newRow("row 12, J1 Pin") << 12 << 0 << QList<int>{13};
    QTest::newRow("row 30") << 30 << 0 << QList<int>{};
    QTest::newRow("row -1") << -1 << 3 << QList<int>{};
}

void TestBoardRefs::cellClickShowsTheRowsMarker()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QList<int>, shown);
    TestWindow t(false);
    BoardReferences *refs = locator(t);
    QVERIFY(refs);
    // Start from another marker shown, which every click must hide.
    QVERIFY(!refs->Listbox2_CellClick(4, 0, 0, 0));
    QCOMPARE(shownMarkers(t), QList<int>{5});

    QVERIFY(!refs->Listbox2_CellClick(row, column, 3, 7));
    QCOMPARE(shownMarkers(t), shown);
}

void TestBoardRefs::clickSequences()
{
    TestWindow t(false);
    BoardReferences *refs = locator(t);
    refs->Listbox2_CellClick(4, 2, 0, 0);
    refs->Listbox2_CellClick(20, 5, 0, 0);
    QCOMPARE(shownMarkers(t), QList<int>{21});
    // A second click on the same row must not toggle the marker off.
    refs->Listbox2_CellClick(20, 1, 0, 0);
    QCOMPARE(shownMarkers(t), QList<int>{21});

    // Leaving the page and coming back keeps the marker.
    t.showPage(VelmoraPage);
    t.showPage(BriskalPage);
    t.showPage(VelmoraPage);
    QVERIFY(t.ctl<QWidget>("Oval21")->isVisible());
    QCOMPARE(shownMarkers(t), QList<int>{21});
}

void TestBoardRefs::mouseClickOnACellMarksItsPin()
{
    TestWindow t(false);
    t.showPage(VelmoraPage);
    auto *table = t.ctl<QTableWidget>("Listbox2");
    auto clickCell = [&](int row, int column) {
        // The cell has to be scrolled into view first, since visualItemRect gives viewport
        // coordinates and a click outside the viewport would miss. The event goes to the viewport
        // because that is the widget which receives mouse clicks in a table.
        table->scrollToItem(table->item(row, column));
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    clickCell(2, 5);
    QCOMPARE(shownMarkers(t), QList<int>{3});
    QCOMPARE(table->currentRow(), 2);
    QVERIFY(table->item(2, 0)->isSelected());

    clickCell(29, 8);
    QCOMPARE(shownMarkers(t), QList<int>{30});
    QCOMPARE(table->currentRow(), 29);
}

void TestBoardRefs::keyboardLeavesTheMarker()
{
    TestWindow t(false);
    t.showPage(VelmoraPage);
    auto *table = t.ctl<QTableWidget>("Listbox2");
    const QRect cell = table->visualItemRect(table->item(6, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(shownMarkers(t), QList<int>{7});
    table->setFocus();
    // Two steps down move the current row from 6 to 8, but the marker stays on pin 7: it follows
    // clicks, not the selection.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(table->currentRow(), 8);
    QCOMPARE(shownMarkers(t), QList<int>{7});
}

void TestBoardRefs::markersAtTheirWindowPlacesAboveThePicture()
{
    TestWindow t(false);
    t.showPage(VelmoraPage);
    auto *canvas = t.ctl<Canvas>("Canvas1");
    QWidget *page = t->tabPanel()->widget(VelmoraPage);
    // Taken once, before any marker is shown, so the loop can compare every pin with the bare
    // picture.
    const QImage picture = page->grab().toImage();
    for (int n = 1; n <= 30; ++n) {
        auto *marker = t.ctl<QWidget>(QString("Oval%1").arg(n));
        const QByteArray name = marker->objectName().toLatin1();
        QCOMPARE(marker->mapTo(t->content(), QPoint()), QPoint(MarkerLefts[n - 1], MarkerTop));
        QCOMPARE(marker->size(), QSize(9, 10));
        // Made after the canvas, on it or beside it: stacked above it.
        const bool onCanvas = marker->parentWidget() == canvas;
        // Qt draws later siblings above earlier ones, so a marker beside the canvas needs the
        // higher index. A marker that is a child of the canvas is above it anyway.
        const QObjectList siblings = canvas->parentWidget()->children();
        QVERIFY2(onCanvas || siblings.indexOf(marker) > siblings.indexOf(canvas), name);

        // Hidden, the pin's pad shows through; shown, the red marker covers it.
        const QPoint centre = marker->mapTo(page, QPoint(4, 5));
        QVERIFY2(!isMarkerRed(picture.pixel(centre)), name);
        // Also hides the marker of the round before, so one marker is up at a time.
        locator(t)->Listbox2_CellClick(n - 1, 0, 0, 0);
        QVERIFY2(isMarkerRed(page->grab().toImage().pixel(centre)), name);
    }
}

void TestBoardRefs::sendsNothingToTheBoard()
{
    TestWindow t;
    QVERIFY(t->serial()->isOpen());
    // Bytes from opening the window or the port are dropped, so that anything received later comes
    // from the clicks.
    t.board().clearReceived();
    t.showPage(VelmoraPage);
    auto *table = t.ctl<QTableWidget>("Listbox2");
    for (int row : {0, 13, 29}) {
        table->scrollToItem(table->item(row, 0));
        const QRect cell = table->visualItemRect(table->item(row, 3));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Clicks outside the table take the path without a marker, and that must stay silent too.
    locator(t)->Listbox2_CellClick(-1, 0, 0, 0);
    locator(t)->Listbox2_CellClick(30, 0, 0, 0);
    // Leaves time for bytes on their way to arrive; an immediate check could pass too early.
    QTest::qWait(100);
    QCOMPARE(t.board().received(), QByteArray());
}

QTEST_MAIN(TestBoardRefs)
#include "tst_boardrefs.moc"
