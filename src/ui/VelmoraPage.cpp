#include "ui/PageDesigns.h"

namespace
{

// Lefts of the J1 pin markers, pin 1 first. They follow the header on the board picture, which is
// not evenly spaced, so they are measured values rather than a formula.
constexpr int markerLefts[30] = {119, 139, 160, 180, 202, 222, 243, 264, 285, 306,
                                 327, 347, 368, 390, 410, 431, 452, 473, 492, 514,
                                 534, 555, 578, 597, 617, 638, 659, 679, 699, 721};
constexpr int markerTop = 261;

// One row of the J1 table: pin, function, then the seven pin-function columns.
QString j1Row(int pin, const QString &function, bool analog, bool counting, bool openCollector)
{
    const bool io = pin > 10;
    return QStringList{QString::number(pin),
                       function,
                       analog ? "Analog In" : "",
                       io ? "Digital In" : "",
                       counting ? "Freq In" : "",
                       counting ? "Period In" : "",
                       counting ? "Count In" : "",
                       io ? "Digital Out" : "",
                       openCollector ? "Open Collector" : ""}
        .join('\t');
}

// J1 pins 1 to 10 carry the board's own signals; pins 11 to 30 are MMBasic pins 1 to 20.
QStringList j1Table()
{
    const QStringList signalPins = {"Regulated 3.3V", "Video1", "Video2", "NC",     "VSYNC",
                                    "KBDDATA",        "+5V",    "KBDCLK", "GROUND", "HSYNC"};
    QStringList rows;
    for (int pin = 1; pin <= 10; ++pin)
        rows << j1Row(pin, signalPins.at(pin - 1), false, false, false);
    for (int io = 1; io <= 20; ++io)
        rows << j1Row(io + 10, QString("I/O %1").arg(io), io <= 10, io >= 11 && io <= 14, io >= 11);
    return rows;
}

} // namespace

std::vector<ControlDesign> velmoraPageDesign()
{
    const QString page = "TabPanel1";

    std::vector<ControlDesign> rows;
    rows.push_back(design("Canvas1").at(29, 66, 771, 244).in(page));
    for (int pin = 1; pin <= 30; ++pin)
        rows.push_back(design(QString("Oval%1").arg(pin))
                           .at(markerLefts[pin - 1], markerTop, 9, 10)
                           .in("Canvas1")
                           .fill(0xFF0000)
                           .hidden());
    rows.push_back(design("Label66")
                       .at(29, 345, 60, 102)
                       .in(page)
                       .caption("Click\ron\rrow\rfor\rpin\rlocation.")
                       .isBold(false)
                       .align(Qt::AlignHCenter)
                       .wraps());
    rows.push_back(
        design("Listbox2")
            .at(101, 314, 699, 389)
            .in(page)
            .size(12)
            .rows(16)
            .cols(9, {50, 100, 70, 70, 70, 70, 70, 70, 90})
            .heading(QStringList{"J1 Pin", "Function", "Analog", "Digital In", "Freq In",
                                 "Period In", "Count In", "Digital Out", "Open Collector"}
                         .join('\t'))
            .list(j1Table()));
    return rows;
}
