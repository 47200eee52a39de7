/*
 * Expands a compact table of spans into the flat list of controls that creationOrder() hands out.
 * Each span stands for one control, a numbered run or a block of pin rows, and buildOrder()
 * replaces it on the spot with its entries, so table order becomes creation order. That order has
 * visible effects: Qt stacks later siblings above earlier ones and by default moves the Tab focus
 * in the order widgets were made. The list is built on the first call and shared from then on.
 */
#include "ui/CreationEntry.h"

namespace
{

using K = ControlKind;

// Pages count from 1, and containerOf() relies on that: a design without a container goes onto the
// tab panel only when its tab is at least 1. The two values below 1 must therefore stay below it.
constexpr int NoTab = -1;
constexpr int OnWindow = 0;
constexpr int MMBasic = 1;
constexpr int Utility = 2;
constexpr int DirectIo = 3;
constexpr int Applets = 4;
constexpr int Velmora = 5;
constexpr int Briskal = 6;

// A stretch of the creation order: one named control, a numbered run (counted downwards when
// `last` is below `first`), or a block of "Direct I/O" pin rows of the right-hand column.
enum class Shape { One, Run, PinRows };

// One row of the table. How the fields are read depends on `shape`: a single control uses `stem`
// as its whole name, a run appends each number from `first` to `last`, and pin rows take `first`
// and `last` as pin numbers. `stem` is kept as a bare pointer, so it has to be a string literal or
// something else that lives as long as the table.
struct Span {
    Shape shape;
    const char *stem;
    int first;
    int last;
    ControlKind kind;
    int tab;
};

// The name is taken as it stands, digits included; the zeros are never appended.
constexpr Span one(const char *name, ControlKind kind, int tab)
{
    return {Shape::One, name, 0, 0, kind, tab};
}

// Both ends are included, and equal ends give a single control.
constexpr Span run(const char *stem, int first, int last, ControlKind kind, int tab)
{
    return {Shape::Run, stem, first, last, kind, tab};
}

// Each pin stands for five controls of different kinds, so buildOrder() supplies the names and
// kinds itself and takes only the pins and the tab from this span.
constexpr Span pinRows(int first, int last)
{
    return {Shape::PinRows, "", first, last, K::TextField, DirectIo};
}

// The right-hand pin rows carry Arduino pin labels whose numbers skip the two column heads
// `Label95` and `Label96`, which are created between rows 22 and 23.
int arduinoLabel(int pin)
{
    // Pins 21 and 22 give labels 93 and 94; pin 23 jumps to 97 and pin 40 ends at 114.
    // arduinoPinLabel() of the Direct I/O page uses the same numbers, so both must change
    // together.
    return pin <= 22 ? pin + 72 : pin + 74;
}

// Names must stay unique across the spans, because ControlRegistry finds a control by name alone.
// The Label runs therefore leave out 93, 94 and 97 to 114, which the two pinRows() blocks produce.
// Label numbers are not pin numbers: Label39 belongs to pin 40 and Label91 to pin 21, while
// Label92, at the end of the same run, is a column heading. directIoPageDesign() lists the
// controls of its page in this same sequence, so a row moved here has to move there too.
const Span spans[] = {
    one("Serial1", K::SerialPort, NoTab),
    one("TabPanel1", K::TabPanel, OnWindow),

    one("TextArea1", K::TextArea, MMBasic),
    one("LoadButton", K::PushButton, MMBasic),
    one("SaveButton", K::PushButton, MMBasic),
    one("RunButton", K::PushButton, MMBasic),
    one("StopButton", K::PushButton, MMBasic),

    // Left-hand pin rows 1 to 5, one by one.
    one("ComboBox1", K::ComboBox, DirectIo),
    one("Rectangle1", K::Rectangle, DirectIo),
    one("TextField1", K::TextField, DirectIo),
    one("BevelButton1", K::PushButton, DirectIo),
    run("Label", 3, 4, K::Label, DirectIo),
    one("TextField2", K::TextField, DirectIo),
    one("Rectangle2", K::Rectangle, DirectIo),
    one("BevelButton2", K::PushButton, DirectIo),
    one("ComboBox2", K::ComboBox, DirectIo),
    one("Label5", K::Label, DirectIo),
    one("TextField3", K::TextField, DirectIo),
    one("Rectangle3", K::Rectangle, DirectIo),
    one("BevelButton3", K::PushButton, DirectIo),
    one("ComboBox3", K::ComboBox, DirectIo),
    one("Label6", K::Label, DirectIo),
    one("TextField4", K::TextField, DirectIo),
    one("Rectangle4", K::Rectangle, DirectIo),
    one("BevelButton4", K::PushButton, DirectIo),
    one("ComboBox4", K::ComboBox, DirectIo),
    one("Label7", K::Label, DirectIo),
    one("ComboBox5", K::ComboBox, DirectIo),
    one("BevelButton5", K::PushButton, DirectIo),
    one("Rectangle5", K::Rectangle, DirectIo),
    one("TextField5", K::TextField, DirectIo),

    // Left-hand pin rows 6 to 20, in blocks of five controls of one kind.
    run("Label", 8, 12, K::Label, DirectIo),
    run("ComboBox", 10, 6, K::ComboBox, DirectIo),
    run("BevelButton", 6, 10, K::PushButton, DirectIo),
    run("Rectangle", 10, 6, K::Rectangle, DirectIo),
    run("TextField", 6, 10, K::TextField, DirectIo),
    run("Label", 13, 17, K::Label, DirectIo),
    run("ComboBox", 15, 11, K::ComboBox, DirectIo),
    run("BevelButton", 11, 15, K::PushButton, DirectIo),
    run("Rectangle", 15, 11, K::Rectangle, DirectIo),
    run("TextField", 11, 15, K::TextField, DirectIo),
    run("Label", 18, 22, K::Label, DirectIo),
    run("ComboBox", 20, 16, K::ComboBox, DirectIo),
    run("BevelButton", 16, 20, K::PushButton, DirectIo),
    run("Rectangle", 20, 16, K::Rectangle, DirectIo),
    run("TextField", 16, 20, K::TextField, DirectIo),
    one("BevelButton0", K::PushButton, DirectIo),
    one("BevelButton0x", K::PushButton, DirectIo),
    one("Rectangle0", K::Rectangle, DirectIo),

    one("GroupBox1", K::GroupBox, Utility),
    one("ReadInfoButton", K::PushButton, Utility),
    one("Listbox1", K::ListBox, Utility),
    one("TimeDateButton1", K::PushButton, Utility),
    one("ClearScrollbackButton", K::PushButton, MMBasic),
    one("GroupBox2", K::GroupBox, Utility),
    one("TransferStatus", K::TextArea, Utility),
    one("SelA", K::RadioButton, Utility),
    one("SelB", K::RadioButton, Utility),
    one("DirButton", K::PushButton, Utility),
    one("LoadButtonA", K::PushButton, Utility),
    one("TransferProgress", K::ProgressBar, Utility),
    one("SaveFromMMButton", K::PushButton, Utility),
    one("SaveName", K::TextField, Utility),
    one("Label25", K::Label, Utility),
    one("anykey", K::PushButton, Utility),
    one("ClearScrollbackButton12", K::PushButton, Utility),
    one("GroupBox3", K::GroupBox, Utility),

    // Reference labels of the left-hand pin rows.
    run("Line", 1, 2, K::Line, DirectIo),
    one("Label38", K::Label, DirectIo),
    one("Separator2", K::Separator, DirectIo),
    run("Label", 37, 33, K::Label, DirectIo),
    one("Separator1", K::Separator, DirectIo),
    run("Label", 44, 65, K::Label, DirectIo),

    one("Canvas1", K::Canvas, Velmora),
    run("Oval", 1, 30, K::Oval, Velmora),
    one("Label66", K::Label, Velmora),
    one("Listbox2", K::ListBox, Velmora),

    one("NewButton", K::PushButton, MMBasic),

    one("GroupBox13", K::GroupBox, Applets),
    one("BlinkPin", K::ComboBox, Applets),
    one("BlinkButton12", K::ToggleButton, Applets),
    one("Label67", K::Label, Applets),
    one("GroupBox14", K::GroupBox, Applets),
    one("BlinkButton13", K::PushButton, Applets),
    one("BlinkButton111", K::PushButton, Applets),
    one("GroupBox18", K::GroupBox, Applets),
    one("BevelButton0x1111", K::PushButton, Applets),
    one("GroupBox19", K::GroupBox, Applets),
    one("VoltPin", K::ComboBox, Applets),
    one("VoltScan1", K::ToggleButton, Applets),
    one("VoltText", K::TextField, Applets),
    one("VoltBar", K::ProgressBar, Applets),
    one("Label78", K::Label, Applets),
    one("GroupBox20", K::GroupBox, Applets),
    one("SPIrx", K::ComboBox, Applets),
    one("SPItx", K::ComboBox, Applets),
    one("SPIclk", K::ComboBox, Applets),
    one("SPIrate", K::ComboBox, Applets),
    one("SPIrecByte", K::TextField, Applets),
    one("SPIsendByte", K::TextField, Applets),
    one("SPIme1", K::PushButton, Applets),
    run("Label", 68, 76, K::Label, Applets),
    one("Label79", K::Label, Applets),
    one("SPIOC", K::CheckBox, Applets),
    one("SPIpol", K::ComboBox, Applets),
    one("Label135", K::Label, Applets),
    one("GroupBox16", K::GroupBox, Applets),
    one("LCDLine", K::TextField, Applets),
    one("BevelButton0x112", K::PushButton, Applets),
    one("GroupBox4", K::GroupBox, Applets),
    one("Serial1Term", K::TextArea, Applets),
    one("Ser1Send", K::TextField, Applets),
    one("Send1", K::PushButton, Applets),
    one("Ser1Get1", K::PushButton, Applets),
    one("OpenSerial1", K::ToggleButton, Applets),
    one("Serial1OC", K::ToggleButton, Applets),
    one("Serial1FC", K::ToggleButton, Applets),
    one("BuffSize1", K::TextField, Applets),
    one("Serial1Baud", K::ComboBox, Applets),
    one("ClearScrollbackButton112", K::PushButton, Applets),
    one("GroupBox15", K::GroupBox, Applets),
    one("Serial2Baud", K::ComboBox, Applets),
    one("BuffSize2", K::TextField, Applets),
    one("OpenSerial2", K::ToggleButton, Applets),
    one("Ser2Send", K::TextField, Applets),
    one("Send2", K::PushButton, Applets),
    one("Ser2Get1", K::PushButton, Applets),
    one("Serial2Term", K::TextArea, Applets),
    one("ClearScrollbackButton111", K::PushButton, Applets),

    // Right-hand pin rows 21 to 40, preceded by their pin-number labels (pins 40 down to 21)
    // and followed by the 2 X 13 pin labels of the left-hand rows (pins 20 down to 1).
    one("Separator3", K::Separator, DirectIo),
    run("Label", 39, 41, K::Label, DirectIo),
    run("Label", 80, 82, K::Label, DirectIo),
    one("Label77", K::Label, DirectIo),
    run("Label", 83, 86, K::Label, DirectIo),
    run("Label", 26, 29, K::Label, DirectIo),
    run("Label", 87, 92, K::Label, DirectIo),
    pinRows(21, 22),
    run("Label", 95, 96, K::Label, DirectIo),
    pinRows(23, 40),
    run("Label", 115, 134, K::Label, DirectIo),
    run("Label", 136, 137, K::Label, DirectIo),
    one("Canvas2", K::Canvas, Briskal),
    run("Label", 138, 139, K::Label, DirectIo),

    // The window's own controls, interleaved with the timers.
    run("Timer", 1, 2, K::Timer, NoTab),
    one("ExitButton", K::PushButton, OnWindow),
    run("Label", 1, 2, K::Label, OnWindow),
    one("Timer3", K::Timer, NoTab),
    one("SelectSerial", K::ComboBox, OnWindow),
    run("Timer", 4, 5, K::Timer, NoTab),
    one("Label24", K::Label, OnWindow),
    one("Label23", K::Label, OnWindow),
    run("Timer", 6, 11, K::Timer, NoTab),
    one("OpenSerial", K::PushButton, OnWindow),
    one("Timer100", K::Timer, NoTab),
    one("ztest", K::PushButton, OnWindow),
    one("CheckBox1", K::CheckBox, OnWindow),
};

// Appends the number without padding: "Label" and 7 give "Label7".
QString numbered(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

// Walks the table once from top to bottom and appends, never sorting or dropping anything, so an
// entry's index is its place in the creation order.
std::vector<CreationEntry> buildOrder()
{
    std::vector<CreationEntry> order;
    // Only saves reallocations; the vector still grows if the table yields more entries.
    order.reserve(423);
    for (const Span &span : spans) {
        switch (span.shape) {
        case Shape::One:
            order.push_back({QLatin1String(span.stem), span.kind, span.tab});
            break;
        case Shape::Run: {
            const int step = span.last < span.first ? -1 : 1;
            // The end is tested after the entry is added, so that `last` is included whichever way
            // the run counts. From 10 to 6 the step is -1 and the numbers are 10, 9, 8, 7, 6; from
            // 3 to 4 they are 3 and 4.
            for (int n = span.first;; n += step) {
                order.push_back({numbered(span.stem, n), span.kind, span.tab});
                if (n == span.last)
                    break;
            }
            break;
        }
        case Shape::PinRows:
            // Goes pin by pin, upwards only, and finishes a row before the next begins. Pins 21 to
            // 22 give ten entries: TextField21, Label93, Rectangle21, BevelButton21, ComboBox21,
            // then the same five kinds for pin 22 with Label94.
            for (int pin = span.first; pin <= span.last; ++pin) {
                order.push_back({numbered("TextField", pin), K::TextField, span.tab});
                order.push_back({numbered("Label", arduinoLabel(pin)), K::Label, span.tab});
                order.push_back({numbered("Rectangle", pin), K::Rectangle, span.tab});
                order.push_back({numbered("BevelButton", pin), K::PushButton, span.tab});
                order.push_back({numbered("ComboBox", pin), K::ComboBox, span.tab});
            }
            break;
        }
    }
    return order;
}

} // namespace

const std::vector<CreationEntry> &creationOrder()
{
    // A local static is built once, even if several threads make the first call together, and
    // references to it stay valid until the program ends.
    static const std::vector<CreationEntry> order = buildOrder();
    return order;
}
