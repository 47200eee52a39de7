/*
 * Checks the table of control descriptions that directIoPageDesign() returns for the "Direct I/O"
 * page: content, order, geometry, item lists and styling. initTestCase() copies the table into
 * rows once, and the later slots read that copy, by name through row() or by place through
 * labelsAt(). Order is checked against the window's creation order in two ways: chosen numbers go
 * through pageIndex(), and the full list of names is compared with the tab 3 entries of
 * creationOrder(). Moving or renaming a control therefore means changing both tables together.
 */
#include "ui/CreationEntry.h"
#include "ui/PageDesigns.h"
#include "ui/PinTable.h"

#include <QSet>
#include <QtTest>

namespace
{

constexpr unsigned Green = 0x008000;
constexpr unsigned DarkRed = 0x800000;

// Both columns share the same 20 rows, 25 pixels apart, which the remainder takes care of: pins 1
// and 21 give 100, pins 20 and 40 give 575. Valid for pins from 1 up.
int rowTop(int pin)
{
    return 100 + 25 * ((pin - 1) % 20);
}

// The edge is exclusive, the first pixel past the control, so subtracting it from a neighbour's
// left gives the gap. ComboBox1 ends at 63 + 111 = 174 and BevelButton1 starts at 177, a gap of 3.
int right(const ControlDesign &d)
{
    return d.left + d.width;
}

// Goes by the name's prefix because the tests read no kind from the design rows.
bool isLabel(const ControlDesign &d)
{
    return d.name.startsWith(QLatin1String("Label"));
}

// The page's controls sit between the window-level and other pages' controls in the window's
// creation order; this maps a window creation number to the row's place in the page's table.
int pageIndex(int creationNumber)
{
    // Each step takes off the numbers that belong elsewhere up to that point: 8 gives 0, 110 gives
    // 102, 129 gives 103, 160 gives 134, 254 gives 135, 399 gives 280 and 402 gives 282, the last
    // of 283 rows. The argument must be a number of this page, since others are not detected: 111
    // would give 85, the index of another control.
    if (creationNumber <= 110)
        return creationNumber - 8; // 1-7 belong to other pages
    if (creationNumber <= 160)
        return creationNumber - 26; // 111-128 too
    if (creationNumber <= 399)
        return creationNumber - 119; // and 161-253
    return creationNumber - 120;     // 400 is the BRISKAL picture
}

} // namespace

class TestDirectIoPage : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();

    void holdsEveryControlOnce();
    void geometry_data();
    void geometry();
    void creationOrder_data();
    void creationOrder();
    void followsTheWindowsCreationOrder();
    void everyPinHasItsRow();
    void everyPinHasItsLabels();
    void selectorItems_data();
    void selectorItems();
    void textSizesAndColours();
    void placement();

  private:
    const ControlDesign &row(const QString &name) const;
    QList<const ControlDesign *> labelsAt(int left, int top, int height) const;

    // Filled once and not resized afterwards, so the references from row() and the pointers from
    // labelsAt() stay valid through the run.
    std::vector<ControlDesign> rows;
};

// Qt Test calls this slot once, ahead of the first test. The lookups find nothing in rows until it
// has run.
void TestDirectIoPage::initTestCase()
{
    rows = directIoPageDesign();
}

const ControlDesign &TestDirectIoPage::row(const QString &name) const
{
    // Stands in for a name that is not in the table, so that a reference can be returned either
    // way. Callers that need a real row must compare the name first, as geometry() and
    // everyPinHasItsRow() do; it is static so that the reference outlives the call.
    static const ControlDesign missing;
    for (const ControlDesign &d : rows) {
        if (d.name == name)
            return d;
    }
    return missing;
}

QList<const ControlDesign *> TestDirectIoPage::labelsAt(int left, int top, int height) const
{
    // Returns every match instead of the first, which lets the caller tell a missing label from
    // two labels stacked on the same spot. Left, top and height have to match exactly; width and
    // text are left to the caller.
    QList<const ControlDesign *> found;
    for (const ControlDesign &d : rows) {
        if (isLabel(d) && d.left == left && d.top == top && d.height == height)
            found.append(&d);
    }
    return found;
}

void TestDirectIoPage::holdsEveryControlOnce()
{
    // Builds the expected names independently of the table: 40 pins times 4 controls make 160, the
    // single controls add 8 and the label runs add 115.
    QSet<QString> expected;
    for (int pin = 1; pin <= 40; ++pin) {
        for (const char *stem : {"ComboBox", "BevelButton", "Rectangle", "TextField"})
            expected.insert(QLatin1String(stem) + QString::number(pin));
    }
    for (const char *name : {"BevelButton0", "BevelButton0x", "Rectangle0", "Line1", "Line2",
                             "Separator1", "Separator2", "Separator3"})
        expected.insert(QLatin1String(name));
    // Inclusive ranges of label numbers. They hold 20, 4, 9, 22, 1, 55 and 4 labels, and the gaps
    // between them are numbers this page does not use.
    const QList<QPair<int, int>> labelRuns{{3, 22},  {26, 29},  {33, 41},  {44, 65},
                                           {77, 77}, {80, 134}, {136, 139}};
    for (const auto &[first, last] : labelRuns) {
        for (int n = first; n <= last; ++n)
            expected.insert(QStringLiteral("Label%1").arg(n));
    }
    // Tests the list built above before it is used, so that a slip in a range is reported here and
    // not as a fault of the table.
    QCOMPARE(expected.size(), 283);

    QSet<QString> names;
    for (const ControlDesign &d : rows) {
        QVERIFY2(!names.contains(d.name), qPrintable(d.name + " appears twice"));
        names.insert(d.name);
    }
    // Sets drop repeats, so the size of the vector is compared as well as the set of names.
    QCOMPARE(int(rows.size()), 283);
    QCOMPARE(names, expected);
}

void TestDirectIoPage::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");

    // Uses the control's name as the row's tag too. Leaving out the text means that the control is
    // expected to carry none.
    const auto add = [](const char *name, int l, int t, int w, int h, const QString &text = {}) {
        QTest::newRow(name) << QString::fromLatin1(name) << l << t << w << h << text;
    };
    // First and last rows of both columns.
    add("ComboBox1", 63, 100, 111, 17);
    add("BevelButton1", 177, 100, 17, 17);
    add("Rectangle1", 199, 100, 17, 17);
    add("TextField1", 260, 100, 50, 17);
    add("ComboBox20", 63, 575, 111, 17);
    add("TextField20", 260, 575, 50, 17);
    add("ComboBox21", 458, 100, 111, 17);
    add("BevelButton21", 572, 100, 17, 17);
    add("Rectangle21", 594, 100, 17, 17);
    add("TextField21", 638, 100, 50, 17);
    add("ComboBox40", 458, 575, 111, 17);
    add("TextField40", 638, 575, 50, 17);
    // The three places a pixel off the grid, and their regular neighbours.
    add("ComboBox10", 63, 325, 111, 17);
    add("ComboBox11", 62, 350, 111, 17);
    add("BevelButton11", 177, 350, 17, 17);
    add("ComboBox12", 63, 375, 111, 17);
    add("ComboBox25", 458, 200, 111, 17);
    add("ComboBox26", 457, 225, 111, 17);
    add("BevelButton26", 571, 225, 17, 17);
    add("Rectangle26", 593, 225, 17, 17);
    add("TextField26", 637, 225, 50, 17);
    add("TextField27", 638, 250, 50, 17);
    add("ComboBox30", 457, 325, 111, 17);
    add("TextField30", 637, 325, 50, 17);
    add("Rectangle31", 594, 350, 17, 17);
    // LED and firmware-jumper row.
    add("BevelButton0", 63, 600, 45, 17, QStringLiteral("LED"));
    add("BevelButton0x", 116, 600, 100, 17, QStringLiteral("Firmware Jumper"));
    add("Rectangle0", 228, 600, 17, 17);
    // Pin numbers.
    add("Label3", 25, 100, 35, 17, QStringLiteral("Pin 1"));
    add("Label4", 46, 125, 14, 17, QStringLiteral("2"));
    add("Label22", 46, 575, 14, 17, QStringLiteral("20"));
    add("Label91", 411, 100, 35, 17, QStringLiteral("Pin 21"));
    add("Label90", 432, 125, 14, 17, QStringLiteral("22"));
    add("Label89", 432, 146, 14, 17, QStringLiteral("23"));
    add("Label29", 432, 221, 14, 17, QStringLiteral("26"));
    add("Label77", 432, 421, 14, 17, QStringLiteral("34"));
    add("Label39", 432, 571, 14, 17, QStringLiteral("40"));
    // Connector pins.
    add("Label44", 222, 100, 11, 9, QStringLiteral("11"));
    add("Label63", 222, 575, 11, 9, QStringLiteral("30"));
    add("Label134", 244, 100, 11, 9, QStringLiteral("21"));
    add("Label129", 243, 225, 11, 9, QStringLiteral("11"));
    add("Label125", 243, 325, 11, 9, QStringLiteral("3"));
    add("Label124", 244, 350, 11, 9, QStringLiteral("4"));
    add("Label117", 243, 525, 11, 9, QStringLiteral("18"));
    add("Label115", 244, 575, 11, 9, QStringLiteral("22"));
    add("Label93", 617, 100, 11, 9, QStringLiteral("D0"));
    add("Label100", 616, 225, 11, 9, QStringLiteral("D5"));
    add("Label104", 616, 325, 11, 9, QStringLiteral("D9"));
    add("Label105", 617, 350, 18, 9, QStringLiteral("D10"));
    add("Label108", 617, 425, 18, 9, QStringLiteral("D13"));
    add("Label109", 617, 450, 11, 9, QStringLiteral("A0"));
    add("Label114", 617, 575, 11, 9, QStringLiteral("A5"));
    // Headings.
    add("Label64", 25, 78, 138, 17, QStringLiteral("MMbasic pin number"));
    // The carriage return is the line break inside a heading, so the text must match with \r and
    // not with \n.
    add("Label65", 154, 71, 107, 24, QStringLiteral("J1 header pin #\ron VELMORA1"));
    add("Label96", 243, 70, 107, 24, QStringLiteral("2 X 13 pin number\ron BRISKAL"));
    add("Label92", 411, 78, 138, 17, QStringLiteral("MMbasic pin number"));
    add("Label95", 610, 70, 107, 24, QStringLiteral("Arduino pin number\ron BRISKAL"));
    // Notes.
    add("Label33", 320, 450, 60, 17, QStringLiteral("Ser1 Rx"));
    add("Label36", 320, 525, 64, 17, QStringLiteral("Ser1 CTS"));
    add("Label38", 320, 575, 64, 17, QStringLiteral("Ser2 Tx"));
    add("Label137", 699, 100, 64, 17, QStringLiteral("Ser2 Rx"));
    add("Label136", 699, 125, 64, 17, QStringLiteral("Ser2 Tx"));
    add("Label138", 699, 550, 102, 17, QStringLiteral("Note J15 setting"));
    add("Label139", 699, 575, 102, 17, QStringLiteral("Note J14 setting"));
    // Separators, and the two lines by their end points.
    add("Separator1", 320, 446, 64, 4);
    add("Separator3", 320, 544, 64, 4);
    add("Separator2", 320, 590, 64, 4);
    add("Line1", 160, 158, 160, 158);
    add("Line2", 180, 178, 180, 178);
}

void TestDirectIoPage::geometry()
{
    QFETCH(QString, name);
    const ControlDesign &d = row(name);
    // Has to stay first: an unknown name yields the default row, and this check reports that
    // instead of misleading numbers.
    QCOMPARE(d.name, name);
    // QTEST compares with the named column of the current data row, which saves fetching each
    // number into a variable.
    QTEST(d.left, "left");
    QTEST(d.top, "top");
    QTEST(d.width, "width");
    QTEST(d.height, "height");
    QTEST(d.text, "text");
}

void TestDirectIoPage::creationOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("creationNumber");

    // Numbers are those of the whole window, counted from 1, and match the ones used for the
    // window's own table. The cases gather around the places where pageIndex() changes its offset,
    // such as 110, 129, 160, 254, 399 and 401.
    const QList<QPair<const char *, int>> cases{
        {"ComboBox1", 8},      {"Label3", 12},      {"Label4", 13},       {"Label5", 18},
        {"BevelButton5", 30},  {"Rectangle5", 31},  {"Label12", 37},      {"ComboBox10", 38},
        {"ComboBox6", 42},     {"Rectangle10", 48}, {"Label13", 58},      {"ComboBox15", 63},
        {"Label18", 83},       {"ComboBox20", 88},  {"ComboBox16", 92},   {"TextField20", 107},
        {"BevelButton0", 108}, {"Rectangle0", 110}, {"Line1", 129},       {"Line2", 130},
        {"Label38", 131},      {"Separator2", 132}, {"Label33", 137},     {"Separator1", 138},
        {"Label44", 139},      {"Label63", 158},    {"Label65", 160},     {"Separator3", 254},
        {"Label39", 255},      {"Label87", 270},    {"Label91", 274},     {"Label92", 275},
        {"TextField21", 276},  {"Label93", 277},    {"ComboBox21", 280},  {"Label95", 286},
        {"Label96", 287},      {"Label97", 289},    {"Rectangle25", 300}, {"BevelButton25", 301},
        {"Label100", 304},     {"Label114", 374},   {"ComboBox40", 377},  {"Label115", 378},
        {"Label127", 390},     {"Label134", 397},   {"Label136", 398},    {"Label137", 399},
        {"Label138", 401},     {"Label139", 402},
    };
    for (const auto &[name, number] : cases)
        QTest::newRow(name) << QString::fromLatin1(name) << number;
}

void TestDirectIoPage::creationOrder()
{
    QFETCH(QString, name);
    QFETCH(int, creationNumber);
    const int index = pageIndex(creationNumber);
    // Guards the lookup below, since operator[] on a vector does not check its index.
    QVERIFY(index >= 0 && index < int(rows.size()));
    QCOMPARE(rows[index].name, name);
}

void TestDirectIoPage::followsTheWindowsCreationOrder()
{
    QStringList expected;
    // The leading :: is needed because the slot creationOrder() of this class hides the free
    // function of the same name.
    for (const CreationEntry &entry : ::creationOrder()) {
        if (entry.tab == 3)
            expected.append(entry.name);
    }
    QStringList names;
    for (const ControlDesign &d : rows)
        names.append(d.name);
    // Covers order and length in one step, and so also the rows between the samples of
    // creationOrder().
    QCOMPARE(names, expected);
}

void TestDirectIoPage::everyPinHasItsRow()
{
    for (int pin = 1; pin <= 40; ++pin) {
        const QString n = QString::number(pin);
        const ControlDesign &selector = row("ComboBox" + n);
        const ControlDesign &button = row("BevelButton" + n);
        const ControlDesign &indicator = row("Rectangle" + n);
        const ControlDesign &value = row("TextField" + n);
        // Rules out the default row that row() returns for an unknown name, so the measurements
        // below are taken from four real controls.
        QVERIFY2(selector.name == "ComboBox" + n && button.name == "BevelButton" + n &&
                     indicator.name == "Rectangle" + n && value.name == "TextField" + n,
                 qPrintable("pin " + n + " lacks a control"));

        for (const ControlDesign *d : {&selector, &button, &indicator, &value}) {
            QCOMPARE(d->top, rowTop(pin));
            QCOMPARE(d->height, 17);
        }
        QCOMPARE(selector.width, 111);
        QCOMPARE(button.width, 17);
        QCOMPARE(indicator.width, 17);
        QCOMPARE(value.width, 50);

        // Pin 11's selector alone stands a pixel left of its row.
        QCOMPARE(button.left - right(selector), pin == 11 ? 4 : 3);
        QCOMPARE(indicator.left - right(button), 5);
        // The gap is wider on the left because two columns of small labels stand in it, at 222 and
        // at 243 or 244. On the right there is one, at 616 or 617, so 27 pixels are enough: 638 -
        // 611.
        QCOMPARE(value.left - right(indicator), pin <= 20 ? 44 : 27);
        // Pins 26 and 30 have their whole row one pixel further left. The button is measured from
        // the row's left edge, not from the selector, so pin 11's shifted selector does not
        // disturb it: 63 + 114 = 177.
        const int rowLeft = pin <= 20 ? 63 : (pin == 26 || pin == 30 ? 457 : 458);
        QCOMPARE(button.left, rowLeft + 114);
    }
}

// Found by their place rather than their names: each row must carry its labels exactly once.
void TestDirectIoPage::everyPinHasItsLabels()
{
    for (int pin = 1; pin <= 40; ++pin) {
        const bool left = pin <= 20;
        // From pin 23 on the numbers stand 4 pixels above their row: pin 23 has its row at 150 and
        // its number at 146, while pins 21 and 22 are level with theirs.
        const int numberTop = rowTop(pin) - (pin >= 23 ? 4 : 0);
        // Pin numbers line up on their right edge, so the left edge follows from the width: 60 -
        // 35 = 25 for "Pin 1", 60 - 14 = 46 for "2", 446 - 35 = 411 for "Pin 21".
        const int numberRight = left ? 60 : 446;
        const int numberWidth = (pin == 1 || pin == 21) ? 35 : 14;
        const auto numbers = labelsAt(numberRight - numberWidth, numberTop, 17);
        QVERIFY2(numbers.size() == 1, qPrintable(QStringLiteral("pin %1").arg(pin)));
        QVERIFY(numbers.first()->text.endsWith(QString::number(pin)));

        if (left) {
            QCOMPARE(labelsAt(222, rowTop(pin), 9).size(), 1);
            // This column wavers by one pixel, as with 243 for pin 6 and 244 for pin 11. Adding
            // the two counts accepts either place but not a label at both.
            QCOMPARE(labelsAt(243, rowTop(pin), 9).size() + labelsAt(244, rowTop(pin), 9).size(),
                     1);
        } else {
            QCOMPARE(labelsAt(616, rowTop(pin), 9).size() + labelsAt(617, rowTop(pin), 9).size(),
                     1);
        }
    }

    // The 2 x 13 numbers never repeat, and 1, 2 and 23 to 26 of that header appear nowhere.
    QSet<int> header;
    for (const ControlDesign &d : rows) {
        if (isLabel(d) && d.height == 9 && (d.left == 243 || d.left == 244))
            header.insert(d.text.toInt());
    }
    // The loop above found one such label in each of the 20 left rows, so a number used twice
    // would make the set smaller than 20. With the six absent numbers this accounts for 26 pins.
    QCOMPARE(header.size(), 20);
    for (int absent : {1, 2, 23, 24, 25, 26})
        QVERIFY(!header.contains(absent));
}

void TestDirectIoPage::selectorItems_data()
{
    QTest::addColumn<int>("pin");
    QTest::addColumn<QStringList>("items");

    const QStringList analog{"", "Analog Input", "Digital Input", "Digital Output"};
    const QStringList counter{"",
                              "Digital Input",
                              "Frequency Input",
                              "Period Input",
                              "Counting Input",
                              "Digital Output",
                              "Open Collector"};
    const QStringList digital{"", "Digital Input", "Digital Output", "Open Collector"};
    // Group borders on both sides.
    const QList<QPair<int, QStringList>> cases{
        {1, analog},   {10, analog},  {11, counter}, {14, counter}, {15, digital},
        {20, digital}, {21, digital}, {34, digital}, {35, analog},  {40, analog}};
    for (const auto &[pin, items] : cases)
        QTest::addRow("pin %d", pin) << pin << items;
}

void TestDirectIoPage::selectorItems()
{
    QFETCH(int, pin);
    QFETCH(QStringList, items);
    const ControlDesign &selector = row(QStringLiteral("ComboBox%1").arg(pin));
    QCOMPARE(selector.items, items);
    // The page design and PinTable must offer the same list in the same order.
    QCOMPARE(PinTable::items(pin), items);
    QCOMPARE(selector.selectedIndex, 0);
    // Comparing with a filled optional asks for an explicit true; an unset value would fail here.
    QCOMPARE(selector.editable, std::optional<bool>(true));
    QCOMPARE(selector.helpText, QStringLiteral("Select pin function."));
}

void TestDirectIoPage::textSizesAndColours()
{
    for (const ControlDesign &d : rows) {
        if (!isLabel(d))
            continue;
        const QByteArray name = d.name.toLatin1();
        // A label's size follows from its height.
        const int expected = d.height == 17 ? 12 : d.height == 9 ? 8 : d.height == 24 ? 9 : -1;
        QVERIFY2(d.pointSize == expected, name.constData());
        // Unset counts as bold for labels, so only an explicit false fails.
        QVERIFY2(d.bold.value_or(true), name.constData());
        QVERIFY2(d.face.isEmpty(), name.constData());
        QVERIFY2(!d.text.isEmpty(), name.constData());
        // The comparison is with the optional itself, so a small label without a colour fails.
        // Those at left 222 are green, the other 9-pixel ones dark red.
        if (d.height == 9)
            QVERIFY2(d.textColor == (d.left == 222 ? Green : DarkRed), name.constData());
        // Recognises pin numbers by the two right edges that everyPinHasItsLabels() uses. The next
        // check works both ways: pin numbers must be right-aligned, and no other label may be.
        const bool pinNumber = right(d) == 60 || right(d) == 446;
        const bool rightAligned = d.alignment && (*d.alignment & Qt::AlignRight);
        QVERIFY2(rightAligned == pinNumber, name.constData());
        if (pinNumber)
            QVERIFY2(d.textColor.value_or(0) == 0, name.constData());
    }

    for (int pin = 1; pin <= 40; ++pin) {
        const QString n = QString::number(pin);
        QCOMPARE(row("ComboBox" + n).pointSize, 10);
        const ControlDesign &value = row("TextField" + n);
        QCOMPARE(value.pointSize, 12);
        // Value fields pass when editable is unset or false, unlike the selectors, where it must
        // be set to true.
        QVERIFY(!value.editable.value_or(false));
        QVERIFY(value.text.isEmpty());
        const ControlDesign &button = row("BevelButton" + n);
        QCOMPARE(button.pointSize, 0);
        QVERIFY(button.text.isEmpty());
        QCOMPARE(button.helpText, QStringLiteral("Change or read pin."));
    }
    // Starts at 0 to take in Rectangle0, the indicator beside the firmware jumper button. An unset
    // fill counts as white and an unset border as black.
    for (int pin = 0; pin <= 40; ++pin) {
        const ControlDesign &indicator = row(QStringLiteral("Rectangle%1").arg(pin));
        QCOMPARE(indicator.fillColor.value_or(0xFFFFFF), 0xFFFFFFu);
        QCOMPARE(indicator.borderColor.value_or(0), 0u);
    }

    // The notes and headings name their board by colour.
    const QList<QPair<QStringList, unsigned>> colours{
        {{"Label37", "Label38", "Label65"}, Green},
        {{"Label95", "Label96", "Label136", "Label137"}, DarkRed},
        {{"Label33", "Label34", "Label35", "Label36", "Label138", "Label139", "Label64", "Label92"},
         0},
    };
    // An unset text colour counts as 0, black. That also means the black group would accept a
    // misspelt name, because row() would return its default row.
    for (const auto &[names, colour] : colours) {
        for (const QString &name : names)
            QVERIFY2(row(name).textColor.value_or(0) == colour, qPrintable(name));
    }
    // These three headings have a line break in their text and are 24 pixels high, so they need
    // wrapping to show both lines.
    for (const char *heading : {"Label65", "Label95", "Label96"})
        QVERIFY2(row(heading).wrap, heading);

    // The LED button's green is its state: its handler compares against exactly this value.
    const ControlDesign &led = row("BevelButton0");
    QCOMPARE(led.textColor, std::optional<unsigned>(0x00AF00));
    QCOMPARE(led.bold, std::optional<bool>(true));
    QCOMPARE(led.pointSize, 10);
    QCOMPARE(led.helpText, QStringLiteral("Turn the VELMORA1 LED on/off."));
    const ControlDesign &jumper = row("BevelButton0x");
    QVERIFY(!jumper.bold.value_or(false));
    QCOMPARE(jumper.pointSize, 10);
    QCOMPARE(jumper.helpText, QStringLiteral("Read the state of the firmware jumper."));
}

void TestDirectIoPage::placement()
{
    int label38 = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        const ControlDesign &d = rows[i];
        const QByteArray name = d.name.toLatin1();
        if (d.name == QLatin1String("Label38"))
            label38 = i;
        if (d.name == QLatin1String("Separator2")) {
            // Its container must exist before it.
            QCOMPARE(d.container, QStringLiteral("Label38"));
            // Label38 has creation number 131 and Separator2 has 132, which become indexes 105 and
            // 106 here. The starting value -1 makes the check fail if the label has not been met
            // by then.
            QVERIFY(label38 >= 0 && label38 < i);
        } else {
            QVERIFY2(d.container == QLatin1String("TabPanel1"), name.constData());
        }
        QVERIFY2(d.anchors == AnchorLeftTop, name.constData());
        QVERIFY2(d.visible && d.enabled, name.constData());
        QVERIFY2(!d.vertical, name.constData());
        // Inside the tab panel's box.
        QVERIFY2(d.left >= 20 && d.top >= 38, name.constData());
        // Line1 and Line2 keep the coordinates of their end point in width and height, so adding
        // those to left and top would give no real edge.
        if (!d.name.startsWith(QLatin1String("Line")))
            QVERIFY2(right(d) <= 833 && d.top + d.height <= 706, name.constData());
    }
}

// Runs without an application object, since the tests look at descriptions of controls and create
// no widgets.
QTEST_APPLESS_MAIN(TestDirectIoPage)
#include "tst_directiopage.moc"
