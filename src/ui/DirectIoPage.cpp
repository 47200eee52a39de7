#include "ui/PageDesigns.h"
#include "ui/PinTable.h"

// The "Direct I/O" page: 40 pin rows in two columns, the LED and firmware-jumper row under the
// left column, and the labels that tell where each pin comes out on the two boards. The regular
// families are rules of the pin number; the table itself only says in which order the window
// creates them.

namespace
{

const QString Page = QStringLiteral("TabPanel1");

constexpr unsigned Green = 0x008000;    // anything about the VELMORA1
constexpr unsigned DarkRed = 0x800000;  // anything about the BRISKAL
constexpr unsigned LedGreen = 0x00AF00; // the LED button's handler compares against exactly this
constexpr unsigned White = 0xFFFFFF;
constexpr unsigned Black = 0x000000;

constexpr int RowHeight = 17;
constexpr int SmallHeight = 9;

QString numbered(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

bool inLeftColumn(int pin)
{
    return pin <= 20;
}

// Pin n of the left column stands level with pin n + 20 of the right one, 25 pixels per row.
int rowTop(int pin)
{
    return 100 + 25 * ((pin - 1) % 20);
}

// Where a row begins. The rows of pins 26 and 30 stand one pixel further left than their
// neighbours, and so do their Arduino labels.
int rowLeft(int pin)
{
    if (inLeftColumn(pin))
        return 63;
    return (pin == 26 || pin == 30) ? 457 : 458;
}

ControlDesign onPage(const QString &name)
{
    return design(name).in(Page);
}

ControlDesign pinSelector(int pin)
{
    // Only pin 11's selector stands a pixel left of its row; its other controls do not.
    const int left = rowLeft(pin) - (pin == 11 ? 1 : 0);
    return onPage(numbered("ComboBox", pin))
        .at(left, rowTop(pin), 111, RowHeight)
        .list(PinTable::items(pin))
        .select(0)
        .isEditable()
        .size(10)
        .tip(QStringLiteral("Select pin function."));
}

ControlDesign pinButton(int pin)
{
    return onPage(numbered("BevelButton", pin))
        .at(rowLeft(pin) + 114, rowTop(pin), 17, RowHeight)
        .tip(QStringLiteral("Change or read pin."));
}

ControlDesign indicator(const QString &name, int left, int top)
{
    return onPage(name).at(left, top, 17, RowHeight).fill(White).border(Black);
}

ControlDesign pinIndicator(int pin)
{
    return indicator(numbered("Rectangle", pin), rowLeft(pin) + 136, rowTop(pin));
}

// The left column leaves a wider gap before the value field: the two connector labels stand
// there, while the right column has only the Arduino name.
ControlDesign valueField(int pin)
{
    const int left = rowLeft(pin) + (inLeftColumn(pin) ? 197 : 180);
    return onPage(numbered("TextField", pin)).at(left, rowTop(pin), 50, RowHeight).size(12);
}

// The right column's pin-number labels carry numbers that follow no rule, so they are listed,
// pin 21 first.
int pinNumberLabelNumber(int pin)
{
    static const int rightColumn[] = {91, 90, 89, 88, 87, 29, 28, 27, 26, 86,
                                      85, 84, 83, 77, 82, 81, 80, 41, 40, 39};
    return inLeftColumn(pin) ? pin + 2 : rightColumn[pin - 21];
}

// Right-aligned against the selectors, at x 60 and 446. Only the first pin of each column says
// "Pin"; from pin 23 on the numbers sit four pixels above their rows.
ControlDesign pinNumberLabel(int pin)
{
    const bool first = pin == 1 || pin == 21;
    const int right = inLeftColumn(pin) ? 60 : 446;
    const int width = first ? 35 : 14;
    const int top = rowTop(pin) - (pin >= 23 ? 4 : 0);
    const QString text = first ? QStringLiteral("Pin %1").arg(pin) : QString::number(pin);
    return onPage(numbered("Label", pinNumberLabelNumber(pin)))
        .at(right - width, top, width, RowHeight)
        .caption(text)
        .size(12)
        .color(Black)
        .align(Qt::AlignRight | Qt::AlignTop);
}

ControlDesign connectorLabel(int number, int left, int pin, int width, const QString &text,
                             unsigned colour)
{
    return onPage(numbered("Label", number))
        .at(left, rowTop(pin), width, SmallHeight)
        .caption(text)
        .size(8)
        .color(colour);
}

// VELMORA1 header J1: pins 1 to 20 come out on its pins 11 to 30.
ControlDesign j1PinLabel(int pin)
{
    return connectorLabel(pin + 43, 222, pin, 11, QString::number(pin + 10), Green);
}

// BRISKAL 2 x 13 header: the odd pins 21 down to 3, then the even pins 4 up to 22.
ControlDesign headerPinLabel(int pin)
{
    const int headerPin = pin <= 10 ? 23 - 2 * pin : 2 * pin - 18;
    const int left = (pin == 6 || pin == 10 || pin == 18) ? 243 : 244;
    return connectorLabel(135 - pin, left, pin, 11, QString::number(headerPin), DarkRed);
}

// BRISKAL Arduino names: D0 to D13, then A0 to A5, just right of the row's indicator.
ControlDesign arduinoPinLabel(int pin)
{
    const int number = pin == 21 ? 93 : pin == 22 ? 94 : pin + 74;
    const QString text =
        pin <= 34 ? QStringLiteral("D%1").arg(pin - 21) : QStringLiteral("A%1").arg(pin - 35);
    const int width = text.size() == 3 ? 18 : 11;
    return connectorLabel(number, rowLeft(pin) + 159, pin, width, text, DarkRed);
}

ControlDesign heading(const char *name, int left, int top, int width, int height,
                      const QString &text, int size)
{
    return onPage(QLatin1String(name))
        .at(left, top, width, height)
        .caption(text)
        .size(size)
        .color(Black);
}

// A two-line heading keeps the carriage return between its lines.
ControlDesign twoLineHeading(const char *name, int left, int top, const QString &first,
                             const QString &second, unsigned colour)
{
    return heading(name, left, top, 107, 24, first + QLatin1Char('\r') + second, 9)
        .color(colour)
        .wraps();
}

ControlDesign note(const char *name, int pin, int width, const char *text, unsigned colour = Black)
{
    return onPage(QLatin1String(name))
        .at(inLeftColumn(pin) ? 320 : 699, rowTop(pin), width, RowHeight)
        .caption(QLatin1String(text))
        .size(12)
        .color(colour);
}

ControlDesign separator(const char *name, int top)
{
    return onPage(QLatin1String(name)).at(320, top, 64, 4);
}

class Table
{
  public:
    void add(const ControlDesign &row) { rows.push_back(row); }

    // Adds rule(from) ... rule(to), counting down when `to` is below `from`.
    template <typename Rule> void run(Rule rule, int from, int to)
    {
        const int step = to < from ? -1 : 1;
        for (int pin = from; pin != to + step; pin += step)
            rows.push_back(rule(pin));
    }

    std::vector<ControlDesign> rows;
};

} // namespace

std::vector<ControlDesign> directIoPageDesign()
{
    Table t;

    // Pins 1 to 5, created control by control.
    t.add(pinSelector(1));
    t.add(pinIndicator(1));
    t.add(valueField(1));
    t.add(pinButton(1));
    t.add(pinNumberLabel(1));
    t.add(pinNumberLabel(2));
    for (int pin = 2; pin <= 4; ++pin) {
        t.add(valueField(pin));
        t.add(pinIndicator(pin));
        t.add(pinButton(pin));
        t.add(pinSelector(pin));
        t.add(pinNumberLabel(pin + 1));
    }
    t.add(pinSelector(5));
    t.add(pinButton(5));
    t.add(pinIndicator(5));
    t.add(valueField(5));

    // Pins 6 to 20 in blocks of five of one kind.
    t.run(pinNumberLabel, 6, 10);
    t.run(pinSelector, 10, 6);
    t.run(pinButton, 6, 10);
    t.run(pinIndicator, 10, 6);
    t.run(valueField, 6, 10);
    t.run(pinNumberLabel, 11, 15);
    t.run(pinSelector, 15, 11);
    t.run(pinButton, 11, 15);
    t.run(pinIndicator, 15, 11);
    t.run(valueField, 11, 15);
    t.run(pinNumberLabel, 16, 20);
    t.run(pinSelector, 20, 16);
    t.run(pinButton, 16, 20);
    t.run(pinIndicator, 20, 16);
    t.run(valueField, 16, 20);

    // The LED row, where a 21st left row would stand.
    t.add(onPage(QStringLiteral("BevelButton0"))
              .at(63, 600, 45, RowHeight)
              .caption(QStringLiteral("LED"))
              .isBold()
              .size(10)
              .color(LedGreen)
              .tip(QStringLiteral("Turn the VELMORA1 LED on/off.")));
    t.add(onPage(QStringLiteral("BevelButton0x"))
              .at(116, 600, 100, RowHeight)
              .caption(QStringLiteral("Firmware Jumper"))
              .isBold(false)
              .size(10)
              .color(Black)
              .tip(QStringLiteral("Read the state of the firmware jumper.")));
    t.add(indicator(QStringLiteral("Rectangle0"), 228, 600));

    // Two stray lines without length, left where they were drawn.
    t.add(onPage(QStringLiteral("Line1")).ends(160, 158, 160, 158));
    t.add(onPage(QStringLiteral("Line2")).ends(180, 178, 180, 178));

    // Serial-port notes of the left column, fenced by separators into pins 15-18 and 19-20.
    t.add(note("Label38", 20, 64, "Ser2 Tx", Green));
    // The only control placed inside a label; its top two pixels overlap the note's box.
    t.add(separator("Separator2", 590).in(QStringLiteral("Label38")));
    t.add(note("Label37", 19, 64, "Ser2 Rx", Green));
    t.add(note("Label36", 18, 64, "Ser1 CTS"));
    t.add(note("Label35", 17, 64, "Ser1 RTS"));
    t.add(note("Label34", 16, 64, "Ser1 Tx"));
    t.add(note("Label33", 15, 60, "Ser1 Rx"));
    t.add(separator("Separator1", 446));

    t.run(j1PinLabel, 1, 20);
    t.add(heading("Label64", 25, 78, 138, RowHeight, QStringLiteral("MMbasic pin number"), 12));
    t.add(twoLineHeading("Label65", 154, 71, QStringLiteral("J1 header pin #"),
                         QStringLiteral("on VELMORA1"), Green));

    // The right column: its pin numbers from the bottom up, then row by row.
    t.add(separator("Separator3", 544));
    t.run(pinNumberLabel, 40, 21);
    t.add(heading("Label92", 411, 78, 138, RowHeight, QStringLiteral("MMbasic pin number"), 12));
    for (int pin = 21; pin <= 40; ++pin) {
        if (pin == 23) {
            t.add(twoLineHeading("Label95", 610, 70, QStringLiteral("Arduino pin number"),
                                 QStringLiteral("on BRISKAL"), DarkRed));
            t.add(twoLineHeading("Label96", 243, 70, QStringLiteral("2 X 13 pin number"),
                                 QStringLiteral("on BRISKAL"), DarkRed));
        }
        t.add(valueField(pin));
        t.add(arduinoPinLabel(pin));
        t.add(pinIndicator(pin));
        t.add(pinButton(pin));
        t.add(pinSelector(pin));
    }

    t.run(headerPinLabel, 20, 1);
    t.add(note("Label136", 22, 64, "Ser2 Tx", DarkRed));
    t.add(note("Label137", 21, 64, "Ser2 Rx", DarkRed));
    t.add(note("Label138", 39, 102, "Note J15 setting"));
    t.add(note("Label139", 40, 102, "Note J14 setting"));

    return t.rows;
}
