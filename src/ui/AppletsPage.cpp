/*
 * Lays out the applets page as data: a flat list of designs, one per control, with position,
 * parent, texts and help. Small helpers supply the parts that repeat, namely number lists, combo
 * boxes with a starting text, and the "PIN:" captions. appletsPageDesign() chains setters on
 * design() for each entry and returns the list; it connects no handlers itself. Nesting is
 * expressed by name through in(), with each group box placed in the tab panel and the remaining
 * controls in a group box.
 */
#include "ui/PageDesigns.h"

namespace
{

// Gives the decimal texts of `first` to `last`, both ends included: numbers(0, 20) has 21 items.
// An item's index equals its number only when `first` is 0; with numbers(1, 20), index 1 reads
// "2". If `last` is below `first`, the list is empty.
QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// Every combo box of this page is read by its text, so it starts with the text of its chosen
// item as well as the index.
ControlDesign textCombo(const QString &name, const QStringList &items, int chosen)
{
    // `chosen` is a position in `items`, not the value to show, and must be a valid one because
    // at() does not accept an index out of range. For `SPItx`, position 1 in numbers(1, 20) starts
    // the box at "2". The callers add place, group and help text to the returned design.
    return design(name).list(items).select(chosen).caption(items.at(chosen)).isEditable().size(12);
}

// The small plain "PIN:" captions over the pin boxes.
ControlDesign pinCaption(const QString &name, int left, int top, const QString &container)
{
    // Only the corner and the group vary. The fixed width of 59 is a close fit in places:
    // `Label67` starts at 53 and so ends at 112, one pixel short of `BlinkButton12` at 113. A
    // larger width would make such neighbours overlap.
    return design(name).at(left, top, 59, 9).in(container).caption("PIN:").size(8).isBold(false);
}

// Both serial groups take their rates from here, so they offer the same choices in the same order.
QStringList baudRates()
{
    return {"75", "150", "300", "600", "1200", "2400", "4800", "9600", "19200"};
}
// A position in baudRates(), counted from 0: 75, 150, 300 and 600 come first, so 1200 is at 4.
// Adding or removing a rate ahead of it shifts the position, and both serial boxes would then
// start at another rate unless this number changes too.
constexpr int baud1200 = 4;

} // namespace

// Builds a new list on each call and hands it over by value, so a caller may change its copy
// freely. The captions of editable fields, such as "256" in `BuffSize1` and "0" in `SPIsendByte`,
// are starting values that the user can overwrite.
std::vector<ControlDesign> appletsPageDesign()
{
    // A group's design and the in() of its contents share one of these names, so a group renamed
    // here takes its contents along. The numbers in the names carry no order: `GroupBox4` holds
    // the first serial port and `GroupBox15` the second.
    const QString page = "TabPanel1";
    const QString blink = "GroupBox13";
    const QString scroll = "GroupBox14";
    const QString tune = "GroupBox18";
    const QString volt = "GroupBox19";
    const QString spi = "GroupBox20";
    const QString lcd = "GroupBox16";
    const QString com1 = "GroupBox4";
    const QString com2 = "GroupBox15";
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment centre = Qt::AlignHCenter;

    // Groups precede their contents, an order to keep, since surface colours are worked out
    // container first. Positions count from the same origin as the group's own, not from the
    // group's corner: `BlinkPin` at (53, 108) lies 13 right of and 25 below the corner of its
    // group at (40, 83). Moving a group therefore means shifting each control in it by the same
    // amount. The groups stand close together: the SPI group runs from 83 down to 210 and the LCD
    // group starts at 218, which leaves 8 pixels for growth.
    return {
        // Blink, scroll, tune and voltmeter groups.
        design(blink).at(40, 83, 142, 60).in(page).caption("Blink LED Applet").size(12),
        textCombo("BlinkPin", numbers(0, 20), 0)
            .at(53, 108, 48, 20)
            .in(blink)
            .tip("Select LED to blink."),
        design("BlinkButton12")
            .at(113, 108, 48, 22)
            .in(blink)
            .caption("Blink")
            .size(12)
            .tip("Blink LED."),
        pinCaption("Label67", 53, 100, blink),

        design(scroll).at(40, 162, 142, 60).in(page).caption("Scroll LEDs Applet").size(12),
        design("BlinkButton13")
            .at(113, 187, 48, 22)
            .in(scroll)
            .caption("11-20")
            .size(12)
            .tip("Scroll LEDs 1-11"),
        design("BlinkButton111")
            .at(52, 187, 48, 22)
            .in(scroll)
            .caption("1-10")
            .size(12)
            .tip("Scroll LEDs 1-10"),

        design(tune).at(40, 244, 142, 61).in(page).caption("Ode to Joy").size(12),
        design("BevelButton0x1111")
            .at(87, 269, 49, 20)
            .in(tune)
            .caption("Play")
            .size(12)
            .tip("Play Ode to Joy on the MM audio output."),

        design(volt).at(199, 83, 223, 139).in(page).caption("\"Voltmeter\" Applet").size(12),
        textCombo("VoltPin", numbers(1, 10), 0)
            .at(212, 114, 48, 25)
            .in(volt)
            .tip("Select pin for \"Voltmeter\" function."),
        design("VoltScan1")
            .at(212, 162, 48, 20)
            .in(volt)
            .caption("Scan")
            .size(12)
            .tip("Voltmeter scanning."),
        design("VoltText")
            .at(272, 116, 135, 66)
            .in(volt)
            .caption("000")
            .size(40)
            .isBold()
            .align(right),
        design("VoltBar").at(272, 190, 135, 17).in(volt).range(0, 100),
        pinCaption("Label78", 212, 102, volt),

        // SPI group.
        design(spi)
            .at(434, 83, 392, 127)
            .in(page)
            .caption("SPI Applet - send and receive \"3-wire\" data")
            .size(12),
        textCombo("SPIrx", numbers(1, 20), 0)
            .at(486, 134, 48, 20)
            .in(spi)
            .tip("Select SPI MISO pin."),
        textCombo("SPItx", numbers(1, 20), 1)
            .at(540, 134, 48, 20)
            .in(spi)
            .tip("Select SPI MOSI pin."),
        textCombo("SPIclk", numbers(1, 20), 2)
            .at(598, 134, 48, 20)
            .in(spi)
            .tip("Select SPI CLK pin."),
        textCombo("SPIrate", {"L", "M", "H"}, 0)
            .at(763, 133, 44, 20)
            .in(spi)
            .tip("Select SPI clock rate."),
        design("SPIrecByte").at(710, 169, 59, 23).in(spi).size(12),
        design("SPIsendByte")
            .at(550, 169, 48, 23)
            .in(spi)
            .caption("0")
            .size(12)
            .isEditable()
            .align(centre)
            .tip("Hex data to send."),
        design("SPIme1")
            .at(610, 169, 48, 23)
            .in(spi)
            .caption("Send")
            .size(12)
            .tip("Send/receive SPI data."),
        design("Label68").at(486, 105, 48, 17).in(spi).caption("Rx MISO").size(12).align(right),
        design("Label69").at(540, 105, 48, 17).in(spi).caption("Tx MOSI").size(12).align(right),
        design("Label70").at(598, 105, 42, 17).in(spi).caption("Clock").size(12),
        design("Label71").at(763, 108, 59, 17).in(spi).caption("Rate").size(12),
        design("Label72")
            .at(448, 171, 89, 17)
            .in(spi)
            .caption("Send Hex Data:")
            .size(12)
            .align(right),
        design("Label73").at(677, 175, 29, 17).in(spi).caption("Rcv:").size(12).align(right),
        pinCaption("Label74", 493, 121, spi),
        pinCaption("Label75", 550, 121, spi),
        pinCaption("Label76", 610, 121, spi),
        design("Label79").at(441, 137, 33, 17).in(spi).caption("Pins:").size(12).align(right),
        design("SPIOC").at(656, 134, 42, 20).in(spi).caption("OC"),
        // The mode box shares the rate box's help text.
        textCombo("SPIpol", numbers(0, 3), 0)
            .at(710, 134, 44, 20)
            .in(spi)
            .tip("Select SPI clock rate."),
        design("Label135").at(710, 110, 26, 17).in(spi).caption("Pol").size(12),

        // LCD group.
        design(lcd).at(434, 218, 392, 92).in(page).caption("LCD Applet").size(12),
        design("LCDLine")
            .at(452, 244, 361, 22)
            .in(lcd)
            .caption("Harrowline")
            .font("Courier New")
            .size(12)
            .isEditable()
            .tip("LCD text string to display."),
        design("BevelButton0x112")
            .at(725, 278, 88, 17)
            .in(lcd)
            .caption("8-bit Write")
            .size(12)
            .tip("Write to LCD."),

        // COM1 group.
        design(com1).at(40, 321, 382, 354).in(page).caption("Serial 1 Applet").size(12),
        design("Serial1Term")
            .at(46, 340, 299, 296)
            .in(com1)
            .font("Courier New")
            .size(12)
            .isEditable(false),
        design("Ser1Send").at(46, 642, 316, 22).in(com1).size(12).isEditable(),
        design("Send1")
            .at(374, 642, 33, 22)
            .in(com1)
            .caption("Send")
            .size(12)
            .tip("Send to serial port 1."),
        design("Ser1Get1")
            .at(357, 548, 50, 22)
            .in(com1)
            .caption("Get")
            .size(12)
            .tip("Get bytes from serial port 1 buffer."),
        design("OpenSerial1")
            .at(357, 457, 50, 22)
            .in(com1)
            .caption("Open 1")
            .size(12)
            .tip("Open serial port 1."),
        design("Serial1OC")
            .at(357, 423, 50, 22)
            .in(com1)
            .caption("OC")
            .size(12)
            .tip("Open collector."),
        design("Serial1FC")
            .at(357, 401, 50, 22)
            .in(com1)
            .caption("FC")
            .size(12)
            .tip("Flow control."),
        design("BuffSize1")
            .at(357, 377, 50, 22)
            .in(com1)
            .caption("256")
            .size(12)
            .isEditable()
            .align(centre)
            .tip("Serial port 1 buffer."),
        textCombo("Serial1Baud", baudRates(), baud1200)
            .at(357, 348, 50, 22)
            .in(com1)
            .tip("Serial port 1 baud."),
        design("ClearScrollbackButton112")
            .at(357, 601, 50, 16)
            .in(com1)
            .caption("CLEAR")
            .size(9)
            .isBold()
            .tip("Clears the scrolling buffer."),

        // COM2 group.
        design(com2).at(434, 321, 391, 354).in(page).caption("Serial 2 Applet").size(12),
        textCombo("Serial2Baud", baudRates(), baud1200)
            .at(763, 348, 50, 22)
            .in(com2)
            .tip("Serial port 2 baud."),
        design("BuffSize2")
            .at(763, 377, 50, 22)
            .in(com2)
            .caption("256")
            .size(12)
            .isEditable()
            .align(centre)
            .tip("Serial port 2 buffer."),
        design("OpenSerial2")
            .at(763, 457, 50, 22)
            .in(com2)
            .caption("Open 2")
            .size(12)
            .tip("Open serial port 2."),
        design("Ser2Send").at(442, 642, 326, 22).in(com2).size(12).isEditable(),
        design("Send2")
            .at(780, 642, 33, 22)
            .in(com2)
            .caption("Send")
            .size(12)
            .tip("Send to serial port 2."),
        design("Ser2Get1")
            .at(763, 548, 50, 22)
            .in(com2)
            .caption("Get")
            .size(12)
            .tip("Get bytes from serial port 2 buffer."),
        design("Serial2Term")
            .at(442, 339, 312, 297)
            .in(com2)
            .font("Courier New")
            .size(12)
            .isEditable(false),
        design("ClearScrollbackButton111")
            .at(763, 601, 50, 16)
            .in(com2)
            .caption("CLEAR")
            .size(9)
            .isBold()
            .tip("Clears the scrolling buffer."),
    };
}
