// picgen: draws the two board reference pictures that the board tabs show as
// canvas backdrops. Usage: picgen OUTDIR, which writes OUTDIR/velmora1e2.jpg
// and OUTDIR/J9pinoutx.jpg.
//
// Each picture is exactly the size of its canvas and is shown from the
// canvas's top-left corner, so the drawing code works in picture pixels. The
// J1 marker table keeps the window coordinates of the VELMORA tab's layout, so
// that it can be checked against it; j1PadCentre() converts them.

#include "PinLabels.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace
{

using namespace PinLabels;

// ---------------------------------------------------------------- data ----

// VELMORA1 picture: the box of Canvas1 in window coordinates.
constexpr int canvas1Left = 29;
constexpr int canvas1Top = 66;
constexpr int canvas1Width = 771;
constexpr int canvas1Height = 244;

// The pin locator's markers: all at one window Top, 9 x 10 pixels.
constexpr int markerTop = 261;
constexpr int markerWidth = 9;
constexpr int markerHeight = 10;

// J1 pin n is row n-1 of Listbox2 and lies under marker Oval<n>.
// markerLeft: the marker's Left in window coordinates; name: the row's
// "Function" cell; note: the serial signal that the pin also carries.
struct J1Pin {
    int markerLeft;
    const char *name;
    const char *note;
};
const J1Pin j1Pins[] = {
    {119, "Regulated 3.3V", ""}, // 1
    {139, "Video1", ""},         // 2
    {160, "Video2", ""},         // 3
    {180, "NC", ""},             // 4
    {202, "VSYNC", ""},          // 5
    {222, "KBDDATA", ""},        // 6
    {243, "+5V", ""},            // 7
    {264, "KBDCLK", ""},         // 8
    {285, "GROUND", ""},         // 9
    {306, "HSYNC", ""},          // 10
    {327, "I/O 1", ""},          // 11
    {347, "I/O 2", ""},          // 12
    {368, "I/O 3", ""},          // 13
    {390, "I/O 4", ""},          // 14
    {410, "I/O 5", ""},          // 15
    {431, "I/O 6", ""},          // 16
    {452, "I/O 7", ""},          // 17
    {473, "I/O 8", ""},          // 18
    {492, "I/O 9", ""},          // 19
    {514, "I/O 10", ""},         // 20
    {534, "I/O 11", ""},         // 21
    {555, "I/O 12", ""},         // 22
    {578, "I/O 13", ""},         // 23
    {597, "I/O 14", ""},         // 24
    {617, "I/O 15", "Ser1 Rx"},  // 25
    {638, "I/O 16", "Ser1 Tx"},  // 26
    {659, "I/O 17", "Ser1 RTS"}, // 27
    {679, "I/O 18", "Ser1 CTS"}, // 28
    {699, "I/O 19", "Ser2 Rx"},  // 29
    {721, "I/O 20", "Ser2 Tx"},  // 30
};
constexpr int j1Count = sizeof(j1Pins) / sizeof(j1Pins[0]);

// BRISKAL picture: the size of Canvas2.
constexpr int canvas2Width = 787;
constexpr int canvas2Height = 623;

// ------------------------------------------------------------- drawing ----

const QColor white(255, 255, 255);
const QColor ink(30, 30, 30);
const QColor grey(110, 110, 110);
const QColor velmoraInk(0, 128, 0); // the colour of VELMORA1 labels
const QColor briskalInk(128, 0, 0); // the colour of BRISKAL labels
const QColor mmInk(20, 40, 150);    // MMBasic pin numbers
const QColor padGold(212, 167, 58);
const QColor chipBody(45, 45, 48);

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void text(QPainter &p, const QRectF &box, int align, const QString &s, const QFont &f,
          const QColor &c)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, align, s);
}

// A text centred on x with its box's top at y.
void centredText(QPainter &p, qreal x, qreal y, const QString &s, const QFont &f, const QColor &c)
{
    text(p, QRectF(x - 40, y, 80, f.pixelSize() + 4), Qt::AlignHCenter | Qt::AlignTop, s, f, c);
}

void board(QPainter &p, const QRectF &r, const QColor &fill, const QColor &edge)
{
    p.setPen(QPen(edge, 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    p.setPen(QPen(edge.darker(120), 1));
    p.setBrush(white);
    const qreal in = 14;
    for (const QPointF &c :
         {r.topLeft() + QPointF(in, in), r.topRight() + QPointF(-in, in),
          r.bottomLeft() + QPointF(in, -in), r.bottomRight() + QPointF(-in, -in)})
        p.drawEllipse(c, 5, 5);
}

// A through-hole pad; pin 1 of a connector gets a square one.
void pad(QPainter &p, const QPointF &c, bool square = false)
{
    p.setPen(QPen(padGold.darker(160), 1));
    p.setBrush(padGold);
    if (square)
        p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
    else
        p.drawEllipse(c, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 50, 30));
    p.drawEllipse(c, 2, 2);
}

// A dark connector body under a row of pads.
void shell(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(15, 15, 15), 1));
    p.setBrush(QColor(50, 50, 50));
    p.drawRoundedRect(r, 2, 2);
}

// A chip with leads on all four sides.
void chip(QPainter &p, const QRectF &r, int leads, const QString &label, int pixels)
{
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (int i = 0; i < leads; ++i) {
        const qreal t = (i + 0.5) / leads;
        const qreal x = r.left() + t * r.width();
        const qreal y = r.top() + t * r.height();
        p.drawLine(QPointF(x, r.top() - 5), QPointF(x, r.top()));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 5));
        p.drawLine(QPointF(r.left() - 5, y), QPointF(r.left(), y));
        p.drawLine(QPointF(r.right(), y), QPointF(r.right() + 5, y));
    }
    p.setPen(QPen(QColor(20, 20, 20), 1));
    p.setBrush(chipBody);
    p.drawRect(r);
    p.setBrush(QColor(90, 90, 95));
    p.drawEllipse(r.topLeft() + QPointF(8, 8), 3, 3);
    text(p, r, Qt::AlignCenter, label, font(pixels, true), white);
}

// A plain part: a filled box with its name inside.
void part(QPainter &p, const QRectF &r, const QColor &fill, const QString &label,
          const QColor &labelInk = white)
{
    p.setPen(QPen(fill.darker(170), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    text(p, r, Qt::AlignCenter, label, font(10, true), labelInk);
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(244, 244, 240));
    return img;
}

// ------------------------------------------------------------ VELMORA1 ----

QPointF j1PadCentre(int index)
{
    return QPointF(j1Pins[index].markerLeft - canvas1Left + markerWidth / 2.0,
                   markerTop - canvas1Top + markerHeight / 2.0);
}

QImage drawVelmora()
{
    QImage img = blank(canvas1Width, canvas1Height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    board(p, QRectF(8, 5, canvas1Width - 16, canvas1Height - 10), QColor(226, 239, 224),
          QColor(47, 107, 47));
    text(p, QRectF(30, 14, 200, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VELMORA1"),
         font(22, true), velmoraInk);
    text(p, QRectF(30, 40, 200, 14), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("J1 header, pin 1 at the left"), font(11), grey);

    // Board parts, kept clear of the J1 labels below y 92.
    part(p, QRectF(34, 62, 44, 30), QColor(70, 70, 75), QStringLiteral("REG"));
    part(p, QRectF(232, 26, 30, 30), QColor(170, 170, 170), QString());
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(247, 41), 7, 7);
    text(p, QRectF(222, 58, 50, 12), Qt::AlignCenter, QStringLiteral("RESET"), font(9), grey);
    part(p, QRectF(290, 34, 12, 8), QColor(230, 40, 40), QString());
    text(p, QRectF(276, 44, 40, 12), Qt::AlignCenter, QStringLiteral("LED"), font(9), grey);
    chip(p, QRectF(348, 14, 70, 70), 10, QStringLiteral("MCU"), 14);
    part(p, QRectF(440, 44, 34, 14), QColor(190, 190, 195), QStringLiteral("XTAL"), ink);
    part(p, QRectF(520, 12, 120, 58), QColor(185, 185, 190), QStringLiteral("SD card"), ink);
    part(p, QRectF(676, 30, 80, 44), QColor(160, 160, 168), QStringLiteral("USB"), ink);

    // Brackets naming the pin groups, a second tier above the first where runs nest.
    for (const J1Bracket &g : j1Brackets) {
        const qreal x0 = j1PadCentre(g.first - 1).x() - 7;
        const qreal x1 = j1PadCentre(g.last - 1).x() + 7;
        const qreal top = 109 - 22 * g.tier;
        const qreal foot = top + (g.tier == 0 ? 5 : 3);
        p.setPen(QPen(velmoraInk, 1));
        p.drawPolyline(
            QPolygonF({QPointF(x0, foot), QPointF(x0, top), QPointF(x1, top), QPointF(x1, foot)}));
        text(p, QRectF(x0 - 40, top - 14, x1 - x0 + 80, 12), Qt::AlignCenter,
             QString::fromLatin1(g.caption), font(10), velmoraInk);
    }

    // The J1 header: pads at the pin locator's marker centres.
    const QPointF first = j1PadCentre(0);
    const QPointF last = j1PadCentre(j1Count - 1);
    shell(p, QRectF(first.x() - 11, first.y() - 10, last.x() - first.x() + 22, 20));
    text(p, QRectF(first.x() - 60, first.y() - 10, 42, 20), Qt::AlignRight | Qt::AlignVCenter,
         QStringLiteral("J1"), font(16, true), velmoraInk);
    for (int i = 0; i < j1Count; ++i) {
        const QPointF c = j1PadCentre(i);
        pad(p, c, i == 0);
        centredText(p, c.x(), c.y() + 12, QString::number(i + 1), font(10, true), velmoraInk);

        // Name upwards from the header, its serial note after it.
        p.save();
        p.translate(c.x(), c.y() - 13);
        p.rotate(-90);
        const QFont nameFont = font(10, true);
        const QString name = QString::fromLatin1(j1Pins[i].name);
        text(p, QRectF(0, -7, 80, 14), Qt::AlignLeft | Qt::AlignVCenter, name, nameFont, ink);
        const qreal nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
        text(p, QRectF(nameWidth + 4, -7, 60, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QString::fromLatin1(j1Pins[i].note), font(10), mmInk);
        p.restore();
    }
    return img;
}

// ------------------------------------------------------------- BRISKAL ----

QImage drawBriskal()
{
    QImage img = blank(canvas2Width, canvas2Height);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    board(p, QRectF(14, 14, canvas2Width - 28, canvas2Height - 28), QColor(228, 236, 246),
          QColor(42, 77, 122));
    text(p, QRectF(40, 32, 220, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("BRISKAL"),
         font(26, true), briskalInk);

    // Board parts.
    part(p, QRectF(4, 80, 64, 44), QColor(160, 160, 168), QStringLiteral("USB"), ink);
    part(p, QRectF(4, 500, 74, 56), QColor(40, 40, 44), QStringLiteral("POWER"));
    chip(p, QRectF(470, 220, 120, 120), 16, QStringLiteral("MCU"), 18);
    part(p, QRectF(500, 370, 50, 18), QColor(190, 190, 195), QStringLiteral("XTAL"), ink);
    part(p, QRectF(640, 200, 116, 130), QColor(185, 185, 190), QStringLiteral("SD card"), ink);
    part(p, QRectF(640, 370, 34, 34), QColor(170, 170, 170), QString());
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(657, 387), 10, 10);
    text(p, QRectF(620, 406, 74, 14), Qt::AlignCenter, QStringLiteral("RESET"), font(10), grey);
    part(p, QRectF(700, 380, 14, 9), QColor(230, 40, 40), QString());
    text(p, QRectF(687, 392, 40, 14), Qt::AlignCenter, QStringLiteral("LED"), font(10), grey);

    // 2 x 13 header, upright: odd pins in the left column, even in the right,
    // pin 1 at the top left; MMBasic pin and note beside each pad.
    const qreal colOdd = 206, colEven = 232, rowTop = 186, pitch = 26;
    text(p, QRectF(colOdd - 100, rowTop - 54, 226, 18), Qt::AlignCenter,
         QStringLiteral("2 x 13 header"), font(15, true), briskalInk);
    text(p, QRectF(colOdd - 150, rowTop - 36, 326, 16), Qt::AlignCenter,
         QString::fromLatin1(headerRun.text), font(12), ink);
    shell(p, QRectF(colOdd - 12, rowTop - 12, colEven - colOdd + 24, 12 * pitch + 24));
    for (int pin = 1; pin <= 26; ++pin) {
        const bool odd = pin % 2 == 1;
        const QPointF c(odd ? colOdd : colEven, rowTop + (pin - 1) / 2 * pitch);
        pad(p, c, pin == 1);
        const HeaderPin *hp = nullptr;
        for (const HeaderPin &h : header2x13)
            if (h.connectorPin == pin)
                hp = &h;
        // Columns outwards from the pad: connector pin, MMBasic pin, note.
        const int align = (odd ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        auto column = [&](qreal from, qreal width) {
            return odd ? QRectF(c.x() - from - width, c.y() - 8, width, 16)
                       : QRectF(c.x() + from, c.y() - 8, width, 16);
        };
        text(p, column(17, 22), align, QString::number(pin), font(12, true), briskalInk);
        if (!hp) {
            text(p, column(43, 34), align, QStringLiteral("-"), font(12), grey);
            continue;
        }
        text(p, column(43, 34), align, QString::number(hp->mmPin), font(13, true), mmInk);
        text(p, column(83, 120), align, QString::fromLatin1(hp->note), font(12), ink);
    }

    // A bracket to the right of the notes over the rows of the open-collector pins, which all
    // lie in the even column.
    qreal ocTop = canvas2Height, ocBottom = 0;
    for (const HeaderPin &h : header2x13) {
        if (h.mmPin < headerOpenCollector.first || h.mmPin > headerOpenCollector.last)
            continue;
        const qreal y = rowTop + (h.connectorPin - 1) / 2 * pitch;
        ocTop = qMin(ocTop, y - 9);
        ocBottom = qMax(ocBottom, y + 9);
    }
    const qreal ocX = colEven + 198;
    p.setPen(QPen(ink, 1));
    p.drawPolyline(QPolygonF({QPointF(ocX - 5, ocTop), QPointF(ocX, ocTop), QPointF(ocX, ocBottom),
                              QPointF(ocX - 5, ocBottom)}));
    p.save();
    p.translate(ocX + 4, (ocTop + ocBottom) / 2);
    p.rotate(90);
    text(p, QRectF(-80, -16, 160, 14), Qt::AlignCenter,
         QString::fromLatin1(headerOpenCollector.text), font(12), ink);
    p.restore();

    // Arduino-style headers: D0-D13 along the top edge, A0-A5 along the bottom.
    const qreal apitch = 32;
    auto arduinoPad = [&](int index, qreal x, qreal y, bool labelsBelow) {
        const ArduinoPin &a = arduinoPins[index];
        pad(p, QPointF(x, y));
        const qreal s = labelsBelow ? 1 : -1;
        centredText(p, x, y + s * 20 - 7, QString::fromLatin1(a.name), font(12, true), briskalInk);
        centredText(p, x, y + s * 36 - 7, QString::number(a.mmPin), font(12, true), mmInk);
        // Notes go on two lines: the header pitch is too narrow for one.
        const QString note =
            QString::fromLatin1(a.note).replace(QLatin1Char(' '), QLatin1Char('\n'));
        const qreal noteTop = labelsBelow ? y + 45 : y - 59 - (note.contains('\n') ? 12 : 0);
        text(p, QRectF(x - 20, noteTop, 40, 28), Qt::AlignHCenter | Qt::AlignTop, note, font(10),
             ink);
    };
    const qreal top = 44, bottom = canvas2Height - 44;
    const qreal dRight = 730; // D0 at the right end, as on Arduino boards
    const qreal dHigh = dRight - 7 * apitch - 28 - 5 * apitch; // D13
    shell(p, QRectF(dRight - 7 * apitch - 12, top - 10, 7 * apitch + 24, 20));
    shell(p, QRectF(dHigh - 12, top - 10, 5 * apitch + 24, 20));
    for (int d = 0; d <= 13; ++d) {
        const qreal x = d <= 7 ? dRight - d * apitch : dHigh + (13 - d) * apitch;
        arduinoPad(d, x, top, true);
    }
    text(p, QRectF(dHigh - 12, top + 80, dRight - dHigh + 24, 16), Qt::AlignCenter,
         QString::fromLatin1(digitalRun.text), font(12), ink);

    const qreal aLeft = dRight - 5 * apitch;
    shell(p, QRectF(aLeft - 12, bottom - 10, 5 * apitch + 24, 20));
    for (int a = 0; a <= 5; ++a)
        arduinoPad(14 + a, aLeft + a * apitch, bottom, false);
    text(p, QRectF(aLeft - 60, bottom - 84, 5 * apitch + 120, 16), Qt::AlignCenter,
         QString::fromLatin1(analogRun.text), font(12), ink);

    // Jumpers J15 and J14, which set what A4 and A5 are used for.
    for (int j = 0; j < 2; ++j) {
        const qreal x = 420 + j * 60, y = 470;
        shell(p, QRectF(x - 11, y - 11, 22, 62));
        for (int k = 0; k < 3; ++k)
            pad(p, QPointF(x, y + k * 20));
        centredText(p, x, y + 54, QString::fromLatin1(j == 0 ? "J15" : "J14"), font(13, true),
                    briskalInk);
        centredText(p, x, y + 70, QString::fromLatin1(j == 0 ? "for A4" : "for A5"), font(10), ink);
    }

    // Legend.
    const QRectF legend(110, 530, 270, 60);
    p.setPen(QPen(QColor(150, 160, 175), 1));
    p.setBrush(white);
    p.drawRoundedRect(legend, 4, 4);
    text(p, legend.adjusted(10, 4, -6, -40), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("7  D3  A0   connector pin / Arduino name"), font(11, true), briskalInk);
    text(p, legend.adjusted(10, 22, -6, -22), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("24   MMBasic pin number"), font(11, true), mmInk);
    text(p, legend.adjusted(10, 40, -6, -4), Qt::AlignLeft | Qt::AlignVCenter,
         QStringLiteral("-    no MMBasic pin"), font(11), grey);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    if (img.save(path, "JPG", 90))
        return true;
    std::fprintf(stderr, "picgen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // A build step has no display; fonts still need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: picgen OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "picgen: cannot create %s\n", argv[1]);
        return 1;
    }
    const bool ok = save(drawVelmora(), out.filePath(QStringLiteral("velmora1e2.jpg"))) &&
                    save(drawBriskal(), out.filePath(QStringLiteral("J9pinoutx.jpg")));
    return ok ? 0 : 1;
}
