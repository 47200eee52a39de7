/*
 * Pins down the table that creationOrder() returns: its size, the names, kinds and tabs in it, and
 * the exact place of chosen controls. The tests share no state and read the table through the
 * reference they are handed. Slots ending in _data fill rows that Qt Test feeds one at a time to
 * the slot of the same name without the suffix. The kind totals and the tab totals both add up to
 * 423, the size the first test demands, so adding a control means changing the size, one kind
 * total, one tab total and the creation numbers after it.
 */
#include "ui/CreationEntry.h"

#include <QSet>
#include <QtTest>

#include <map>

// Lets ControlKind be a column type for addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(ControlKind)

namespace
{

// Gives data rows their tags and makes failed comparisons readable. The results are string
// literals, so callers may keep the pointers. A value outside the enumerators listed here falls
// through the switch to "?".
const char *kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::SerialPort:
        return "serial port";
    case ControlKind::Timer:
        return "timer";
    case ControlKind::TabPanel:
        return "tab panel";
    case ControlKind::PushButton:
        return "push button";
    case ControlKind::ToggleButton:
        return "toggle button";
    case ControlKind::ComboBox:
        return "combo box";
    case ControlKind::Label:
        return "label";
    case ControlKind::TextField:
        return "text field";
    case ControlKind::Rectangle:
        return "filled rectangle";
    case ControlKind::TextArea:
        return "text area";
    case ControlKind::Oval:
        return "oval";
    case ControlKind::GroupBox:
        return "group box";
    case ControlKind::ListBox:
        return "list box";
    case ControlKind::RadioButton:
        return "radio button";
    case ControlKind::ProgressBar:
        return "progress bar";
    case ControlKind::Separator:
        return "separator";
    case ControlKind::Line:
        return "line";
    case ControlKind::Canvas:
        return "canvas";
    case ControlKind::CheckBox:
        return "check box";
    }
    return "?";
}

// Creation number (1-based) of a control, 0 when it is missing.
int numberOf(const QString &name)
{
    const auto &order = creationOrder();
    // Linear scan in which the first match wins. Index 0 gives 1, which leaves 0 free to mean that
    // the name was not found.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].name == name)
            return int(i) + 1;
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A failed check leaves the current
// slot or data row, and the run goes on with the next one.
class TestCreationOrder : public QObject
{
    Q_OBJECT

  private slots:
    void holdsEveryControlOnceUnderItsOwnName();
    void kindTotals_data();
    void kindTotals();
    void tabTotals_data();
    void tabTotals();
    void controlsAtCreationNumbers_data();
    void controlsAtCreationNumbers();
    void togglesAreExactlyTheSixApplets();
    void rightHandPinRowsRunFieldLabelIndicatorButtonSelector();
    void leftHandPinControlsAreAllPresent();
};

void TestCreationOrder::holdsEveryControlOnceUnderItsOwnName()
{
    const auto &order = creationOrder();
    // A change here has to go with the totals in kindTotals_data() and tabTotals_data(), which sum
    // to the same number.
    QCOMPARE(order.size(), std::size_t(423));
    QSet<QString> seen;
    for (const CreationEntry &entry : order) {
        QVERIFY2(!entry.name.isEmpty(), "a control without a name");
        // The name is looked up before it is inserted, so the message names the second holder of a
        // duplicate. Unique names matter to numberOf() and to the name map in the last test, which
        // could otherwise pick the wrong entry.
        QVERIFY2(!seen.contains(entry.name), qPrintable("twice: " + entry.name));
        seen.insert(entry.name);
    }
    // The same vector is handed out on every call.
    QCOMPARE(&creationOrder(), &order);
}

void TestCreationOrder::kindTotals_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<int>("total");
    // One total for each of the 19 kinds that kindName() knows. Together they make 423, so with
    // the size fixed as well, a control that changes kind shows up as one total too low and
    // another too high.
    const std::pair<ControlKind, int> totals[] = {
        {ControlKind::PushButton, 69}, {ControlKind::ToggleButton, 6},
        {ControlKind::ComboBox, 50},   {ControlKind::Label, 134},
        {ControlKind::TextField, 49},  {ControlKind::Rectangle, 41},
        {ControlKind::TextArea, 4},    {ControlKind::Oval, 30},
        {ControlKind::GroupBox, 11},   {ControlKind::ListBox, 2},
        {ControlKind::RadioButton, 2}, {ControlKind::ProgressBar, 2},
        {ControlKind::Separator, 3},   {ControlKind::Line, 2},
        {ControlKind::Canvas, 2},      {ControlKind::CheckBox, 2},
        {ControlKind::TabPanel, 1},    {ControlKind::SerialPort, 1},
        {ControlKind::Timer, 12},
    };
    // The kind's text becomes the row's tag, so a failure reads "push button" rather than a bare
    // enum number.
    for (const auto &[kind, total] : totals)
        QTest::newRow(kindName(kind)) << kind << total;
}

void TestCreationOrder::kindTotals()
{
    QFETCH(ControlKind, kind);
    QFETCH(int, total);
    int count = 0;
    for (const CreationEntry &entry : creationOrder())
        count += entry.kind == kind ? 1 : 0;
    QCOMPARE(count, total);
}

void TestCreationOrder::tabTotals_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("total");
    // The tab value -1 marks entries that sit on no tab: 1 serial port and 12 timers make the 13.
    QTest::newRow("no tab: serial port and timers") << -1 << 13;
    QTest::newRow("window") << 0 << 10;
    QTest::newRow("MMBasic") << 1 << 7;
    QTest::newRow("Utility") << 2 << 17;
    QTest::newRow("Direct I/O") << 3 << 283;
    QTest::newRow("Applets") << 4 << 59;
    QTest::newRow("VELMORA") << 5 << 33;
    QTest::newRow("BRISKAL") << 6 << 1;
}

void TestCreationOrder::tabTotals()
{
    QFETCH(int, tab);
    QFETCH(int, total);
    int count = 0;
    for (const CreationEntry &entry : creationOrder()) {
        QVERIFY2(entry.tab >= -1 && entry.tab <= 6, qPrintable(entry.name));
        // The rule is checked in both directions: a serial port or timer must have tab -1, and an
        // entry with tab -1 must be one of those two kinds. The loop repeats this over the whole
        // table for each data row, so one bad entry fails all of the tab rows.
        const bool tabless =
            entry.kind == ControlKind::SerialPort || entry.kind == ControlKind::Timer;
        QVERIFY2(tabless == (entry.tab == -1), qPrintable(entry.name));
        count += entry.tab == tab ? 1 : 0;
    }
    QCOMPARE(count, total);
}

void TestCreationOrder::controlsAtCreationNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<int>("tab");

    using K = ControlKind;
    // Samples of the order, not the whole of it. Numbers count from 1, and many rows mark the
    // first or last control of a run, where a shifted block shows first: Label65 at 160 is
    // followed by Canvas1 of tab 5 at 161, and Separator3 at 254 returns to tab 3.
    const struct {
        int number;
        const char *name;
        K kind;
        int tab;
    } rows[] = {
        {1, "Serial1", K::SerialPort, -1},
        {2, "TabPanel1", K::TabPanel, 0},
        {3, "TextArea1", K::TextArea, 1},
        {7, "StopButton", K::PushButton, 1},
        {8, "ComboBox1", K::ComboBox, 3},
        {12, "Label3", K::Label, 3},
        {18, "Label5", K::Label, 3},
        {28, "Label7", K::Label, 3},
        {30, "BevelButton5", K::PushButton, 3},
        {38, "ComboBox10", K::ComboBox, 3},
        {42, "ComboBox6", K::ComboBox, 3},
        {48, "Rectangle10", K::Rectangle, 3},
        {58, "Label13", K::Label, 3},
        {83, "Label18", K::Label, 3},
        {92, "ComboBox16", K::ComboBox, 3},
        {108, "BevelButton0", K::PushButton, 3},
        {110, "Rectangle0", K::Rectangle, 3},
        {113, "Listbox1", K::ListBox, 2},
        {115, "ClearScrollbackButton", K::PushButton, 1},
        {118, "SelA", K::RadioButton, 2},
        {122, "TransferProgress", K::ProgressBar, 2},
        {128, "GroupBox3", K::GroupBox, 2},
        {129, "Line1", K::Line, 3},
        {131, "Label38", K::Label, 3},
        {132, "Separator2", K::Separator, 3},
        {137, "Label33", K::Label, 3},
        {138, "Separator1", K::Separator, 3},
        {139, "Label44", K::Label, 3},
        {160, "Label65", K::Label, 3},
        {161, "Canvas1", K::Canvas, 5},
        {162, "Oval1", K::Oval, 5},
        {191, "Oval30", K::Oval, 5},
        {193, "Listbox2", K::ListBox, 5},
        {194, "NewButton", K::PushButton, 1},
        {195, "GroupBox13", K::GroupBox, 4},
        {208, "VoltBar", K::ProgressBar, 4},
        {210, "GroupBox20", K::GroupBox, 4},
        {211, "SPIrx", K::ComboBox, 4},
        {228, "SPIOC", K::CheckBox, 4},
        {233, "BevelButton0x112", K::PushButton, 4},
        {234, "GroupBox4", K::GroupBox, 4},
        {235, "Serial1Term", K::TextArea, 4},
        {253, "ClearScrollbackButton111", K::PushButton, 4},
        {254, "Separator3", K::Separator, 3},
        {255, "Label39", K::Label, 3},
        {261, "Label77", K::Label, 3},
        {270, "Label87", K::Label, 3},
        {271, "Label88", K::Label, 3},
        {275, "Label92", K::Label, 3},
        {276, "TextField21", K::TextField, 3},
        {282, "Label94", K::Label, 3},
        {286, "Label95", K::Label, 3},
        {287, "Label96", K::Label, 3},
        {289, "Label97", K::Label, 3},
        // Pin rows 25, 31 and 37 straddle two creation steps.
        {300, "Rectangle25", K::Rectangle, 3},
        {301, "BevelButton25", K::PushButton, 3},
        {302, "ComboBox25", K::ComboBox, 3},
        {304, "Label100", K::Label, 3},
        {330, "Rectangle31", K::Rectangle, 3},
        {331, "BevelButton31", K::PushButton, 3},
        {360, "Rectangle37", K::Rectangle, 3},
        {361, "BevelButton37", K::PushButton, 3},
        {374, "Label114", K::Label, 3},
        {377, "ComboBox40", K::ComboBox, 3},
        {378, "Label115", K::Label, 3},
        {391, "Label128", K::Label, 3},
        {397, "Label134", K::Label, 3},
        {398, "Label136", K::Label, 3},
        {400, "Canvas2", K::Canvas, 6},
        {402, "Label139", K::Label, 3},
        {403, "Timer1", K::Timer, -1},
        {405, "ExitButton", K::PushButton, 0},
        {409, "SelectSerial", K::ComboBox, 0},
        {413, "Label23", K::Label, 0},
        {419, "Timer11", K::Timer, -1},
        {420, "OpenSerial", K::PushButton, 0},
        {421, "Timer100", K::Timer, -1},
        {422, "ztest", K::PushButton, 0},
        {423, "CheckBox1", K::CheckBox, 0},
    };
    for (const auto &row : rows)
        QTest::addRow("%d %s", row.number, row.name)
            << row.number << QString::fromLatin1(row.name) << row.kind << row.tab;
}

void TestCreationOrder::controlsAtCreationNumbers()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QFETCH(ControlKind, kind);
    QFETCH(int, tab);
    const auto &order = creationOrder();
    // Must come before the lookup below. Number 1 reads index 0 and number 423 reads index 422; a
    // number outside the table fails here instead of reading past the vector.
    QVERIFY(number >= 1 && std::size_t(number) <= order.size());
    const CreationEntry &entry = order[std::size_t(number) - 1];
    QCOMPARE(entry.name, name);
    // Compares the kinds as text, because QCOMPARE prints strings in its failure message and
    // compares C strings by content, not by address.
    QCOMPARE(kindName(entry.kind), kindName(kind));
    QCOMPARE(entry.tab, tab);
}

void TestCreationOrder::togglesAreExactlyTheSixApplets()
{
    QStringList toggles;
    for (const CreationEntry &entry : creationOrder()) {
        if (entry.kind == ControlKind::ToggleButton)
            toggles << entry.name;
    }
    // List comparison is sensitive to order, so this fixes the sequence in which the toggles are
    // created as well as which controls are toggles.
    QCOMPARE(toggles, QStringList({"BlinkButton12", "VoltScan1", "OpenSerial1", "Serial1OC",
                                   "Serial1FC", "OpenSerial2"}));
}

void TestCreationOrder::rightHandPinRowsRunFieldLabelIndicatorButtonSelector()
{
    const auto &order = creationOrder();
    for (int pin = 21; pin <= 40; ++pin) {
        const QString n = QString::number(pin);
        // Label numbers skip 95 and 96, which are created between the rows of pins 22 and 23. Pin
        // 21 gives 93 and pin 22 gives 94, then pin 23 gives 97 and pin 40 gives 114.
        const int label = pin <= 22 ? pin + 72 : pin + 74;
        const int start = numberOf("TextField" + n);
        // A missing field makes start 0 and fails here. The second half keeps the five reads below
        // inside the table: pin 40 starts at 373 and ends at 377.
        QVERIFY2(start > 0 && start + 4 <= int(order.size()), qPrintable(n));
        const QStringList expected = {"TextField" + n, "Label" + QString::number(label),
                                      "Rectangle" + n, "BevelButton" + n, "ComboBox" + n};
        // The step from creation number to index takes off 1, so pin 21, whose field is number
        // 276, reads indexes 275 to 279. The five controls must follow one another without a gap.
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(order[std::size_t(start - 1 + i)].name, expected[i]);
    }
}

void TestCreationOrder::leftHandPinControlsAreAllPresent()
{
    // Each pin 1..40 has a selector, a button, an indicator and a value field on "Direct I/O".
    const auto &order = creationOrder();
    // The pointers lead into the vector behind creationOrder(), which stays in place between
    // calls, so nothing is copied. A repeated name would leave the later entry in the map.
    std::map<QString, const CreationEntry *> byName;
    for (const CreationEntry &entry : order)
        byName[entry.name] = &entry;
    const std::pair<const char *, ControlKind> parts[] = {
        {"ComboBox", ControlKind::ComboBox},
        {"BevelButton", ControlKind::PushButton},
        {"Rectangle", ControlKind::Rectangle},
        {"TextField", ControlKind::TextField},
    };
    // Looks at 160 controls, 4 for each of the 40 pins, in both columns. Unlike the test for pins
    // 21 to 40, it asks for name, kind and tab but not for position.
    for (int pin = 1; pin <= 40; ++pin) {
        for (const auto &[stem, kind] : parts) {
            const QString name = QLatin1String(stem) + QString::number(pin);
            const auto found = byName.find(name);
            QVERIFY2(found != byName.end(), qPrintable("missing " + name));
            QCOMPARE(kindName(found->second->kind), kindName(kind));
            QCOMPARE(found->second->tab, 3);
        }
    }
}

// No application object is created, which is enough for tests that read plain data and open no
// window. The moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestCreationOrder)
#include "tst_creationorder.moc"
