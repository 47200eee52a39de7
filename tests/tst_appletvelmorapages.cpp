/*
 * Checks the design tables of the Applets and VELMORA pages as plain data, without building a
 * window. A test fetches a fresh table by value, looks rows up by name and compares their fields
 * with expected values written here by hand. One test covers the rules for whole tables: unique
 * names, real sizes, and containers that come first and enclose their contents. The others pin
 * down samples of geometry, fonts, combo box items, editability, parents, pin markers and the J1
 * table. No state passes between tests, so they can run in any order.
 */
#include "ui/PageDesigns.h"

#include <QSet>
#include <QtTest>

namespace
{

// Searches from the front and returns a pointer into the caller's table, or null when no row has
// the name. The pointer is good only while that table lives and isn't changed, so callers keep the
// table in a local variable. With duplicate names the first row would win, which is why
// tablesAreWellFormed insists on unique ones.
const ControlDesign *findRow(const std::vector<ControlDesign> &table, const QString &name)
{
    for (const ControlDesign &row : table) {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}

// Any page name other than "Applets" yields the VELMORA table, so a misspelt page in a data row
// shows up as a missing control and not as an unknown page. The result is a new vector; store it
// before passing it to findRow, or the returned pointer dangles at the end of the statement.
std::vector<ControlDesign> pageTable(const QString &page)
{
    return page == "Applets" ? appletsPageDesign() : velmoraPageDesign();
}

} // namespace

// Slots ending in _data fill the rows for the slot of the same name without the suffix, and Qt
// Test runs that slot once for each row. The column names given there must match the QFETCH names
// and types exactly.
class TestAppletVelmoraPages : public QObject
{
    Q_OBJECT

  private slots:
    void tablesAreWellFormed_data();
    void tablesAreWellFormed();
    void geometryAndCaptions_data();
    void geometryAndCaptions();
    void fonts_data();
    void fonts();
    void comboBoxesStartOnTheirChosenItem_data();
    void comboBoxesStartOnTheirChosenItem();
    void onlyTheInputFieldsAreEditable();
    void containers_data();
    void containers();
    void markersLieOnTheCanvasHidden();
    void j1TableRows();
    void hintBreaksIntoSixLines();
};

// The count and the two end names together notice a row that was added, dropped or moved to either
// end. Adding a control to a page therefore means changing the count here too.
void TestAppletVelmoraPages::tablesAreWellFormed_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("Applets") << "Applets" << 59 << "GroupBox13"
                             << "ClearScrollbackButton111";
    QTest::newRow("VELMORA") << "VELMORA" << 33 << "Canvas1"
                             << "Listbox2";
}

// Goes through the table twice: first to check each row by itself, then to check how rows refer to
// one another. The second pass depends on the order of the table, since a container has to be made
// before the controls placed in it.
void TestAppletVelmoraPages::tablesAreWellFormed()
{
    QFETCH(QString, page);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const auto table = pageTable(page);
    QCOMPARE(int(table.size()), count);
    QCOMPARE(table.front().name, first);
    QCOMPARE(table.back().name, last);
    // Names are the key for all lookups in these tests, so a second row with the same name would
    // be unreachable through findRow. The set catches it at the second occurrence and reports the
    // name.
    QSet<QString> names;
    for (const ControlDesign &row : table) {
        QVERIFY2(!row.name.isEmpty(), "a row without a name");
        QVERIFY2(!names.contains(row.name), qPrintable(row.name));
        names.insert(row.name);
        QVERIFY2(row.width > 0 && row.height > 0, qPrintable(row.name));
        QCOMPARE(row.anchors, int(AnchorLeftTop));
    }

    // Every control lies inside the bounds of a container made before it.
    QSet<QString> made = {"TabPanel1"};
    for (const ControlDesign &row : table) {
        QVERIFY2(made.contains(row.container), qPrintable(row.name + " in " + row.container));
        // Left and top count from the same origin for a container and its contents, so no offset
        // is added. For Oval30 in Canvas1: 721 >= 29 and 721 + 9 = 730 <= 29 + 771 = 800 across;
        // 261 >= 66 and 261 + 10 = 271 <= 66 + 244 = 310 down. Touching the edge is allowed.
        if (const ControlDesign *box = findRow(table, row.container)) {
            QVERIFY2(row.left >= box->left && row.top >= box->top &&
                         row.left + row.width <= box->left + box->width &&
                         row.top + row.height <= box->top + box->height,
                     qPrintable(row.name));
        }
        // Entered after the checks, so a row that names itself or a later row as its container
        // fails.
        made.insert(row.name);
    }
}

// A sample of controls from both pages with the exact place, size, caption and help text.
// Positions are those of the whole window, not relative to the group box: BlinkButton12 has left
// 113, not its distance from the edge of a box.
void TestAppletVelmoraPages::geometryAndCaptions_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("help");

    const QString a = "Applets";
    const QString v = "VELMORA";
    QTest::newRow("GroupBox13") << a << "GroupBox13" << 40 << 83 << 142 << 60 << "Blink LED Applet"
                                << "";
    QTest::newRow("GroupBox18") << a << "GroupBox18" << 40 << 244 << 142 << 61 << "Ode to Joy"
                                << "";
    QTest::newRow("GroupBox19") << a << "GroupBox19" << 199 << 83 << 223 << 139
                                << "\"Voltmeter\" Applet"
                                << "";
    QTest::newRow("GroupBox20") << a << "GroupBox20" << 434 << 83 << 392 << 127
                                << "SPI Applet - send and receive \"3-wire\" data"
                                << "";
    QTest::newRow("GroupBox15") << a << "GroupBox15" << 434 << 321 << 391 << 354
                                << "Serial 2 Applet"
                                << "";
    QTest::newRow("BlinkButton12") << a << "BlinkButton12" << 113 << 108 << 48 << 22 << "Blink"
                                   << "Blink LED.";
    QTest::newRow("BlinkButton13") << a << "BlinkButton13" << 113 << 187 << 48 << 22 << "11-20"
                                   << "Scroll LEDs 1-11";
    QTest::newRow("BlinkButton111") << a << "BlinkButton111" << 52 << 187 << 48 << 22 << "1-10"
                                    << "Scroll LEDs 1-10";
    QTest::newRow("BevelButton0x1111")
        << a << "BevelButton0x1111" << 87 << 269 << 49 << 20 << "Play"
        << "Play Ode to Joy on the MM audio output.";
    QTest::newRow("VoltPin") << a << "VoltPin" << 212 << 114 << 48 << 25 << "1"
                             << "Select pin for \"Voltmeter\" function.";
    QTest::newRow("VoltText") << a << "VoltText" << 272 << 116 << 135 << 66 << "000"
                              << "";
    QTest::newRow("VoltBar") << a << "VoltBar" << 272 << 190 << 135 << 17 << ""
                             << "";
    QTest::newRow("Label78") << a << "Label78" << 212 << 102 << 59 << 9 << "PIN:"
                             << "";
    QTest::newRow("SPIrate") << a << "SPIrate" << 763 << 133 << 44 << 20 << "L"
                             << "Select SPI clock rate.";
    QTest::newRow("SPIsendByte") << a << "SPIsendByte" << 550 << 169 << 48 << 23 << "0"
                                 << "Hex data to send.";
    QTest::newRow("SPIrecByte") << a << "SPIrecByte" << 710 << 169 << 59 << 23 << ""
                                << "";
    QTest::newRow("Label72") << a << "Label72" << 448 << 171 << 89 << 17 << "Send Hex Data:"
                             << "";
    QTest::newRow("Label76") << a << "Label76" << 610 << 121 << 59 << 9 << "PIN:"
                             << "";
    QTest::newRow("SPIOC") << a << "SPIOC" << 656 << 134 << 42 << 20 << "OC"
                           << "";
    QTest::newRow("SPIpol") << a << "SPIpol" << 710 << 134 << 44 << 20 << "0"
                            << "Select SPI clock rate.";
    QTest::newRow("Label135") << a << "Label135" << 710 << 110 << 26 << 17 << "Pol"
                              << "";
    QTest::newRow("LCDLine") << a << "LCDLine" << 452 << 244 << 361 << 22 << "Harrowline"
                             << "LCD text string to display.";
    QTest::newRow("BevelButton0x112")
        << a << "BevelButton0x112" << 725 << 278 << 88 << 17 << "8-bit Write"
        << "Write to LCD.";
    QTest::newRow("Serial1Term") << a << "Serial1Term" << 46 << 340 << 299 << 296 << ""
                                 << "";
    QTest::newRow("Send1") << a << "Send1" << 374 << 642 << 33 << 22 << "Send"
                           << "Send to serial port 1.";
    QTest::newRow("Serial1FC") << a << "Serial1FC" << 357 << 401 << 50 << 22 << "FC"
                               << "Flow control.";
    QTest::newRow("BuffSize1") << a << "BuffSize1" << 357 << 377 << 50 << 22 << "256"
                               << "Serial port 1 buffer.";
    QTest::newRow("ClearScrollbackButton112")
        << a << "ClearScrollbackButton112" << 357 << 601 << 50 << 16 << "CLEAR"
        << "Clears the scrolling buffer.";
    QTest::newRow("Serial2Term") << a << "Serial2Term" << 442 << 339 << 312 << 297 << ""
                                 << "";
    QTest::newRow("Ser2Send") << a << "Ser2Send" << 442 << 642 << 326 << 22 << ""
                              << "";
    QTest::newRow("Send2") << a << "Send2" << 780 << 642 << 33 << 22 << "Send"
                           << "Send to serial port 2.";
    QTest::newRow("OpenSerial2") << a << "OpenSerial2" << 763 << 457 << 50 << 22 << "Open 2"
                                 << "Open serial port 2.";
    QTest::newRow("Canvas1") << v << "Canvas1" << 29 << 66 << 771 << 244 << ""
                             << "";
    // The caption breaks its lines with carriage returns, not line feeds. Code that shows it has
    // to treat \r as the line break; hintBreaksIntoSixLines checks the pieces.
    QTest::newRow("Label66") << v << "Label66" << 29 << 345 << 60 << 102
                             << "Click\ron\rrow\rfor\rpin\rlocation."
                             << "";
    // The one sample here whose name starts with "Oval", and so the one the test expects to be
    // hidden.
    QTest::newRow("Oval15") << v << "Oval15" << 410 << 261 << 9 << 10 << ""
                            << "";
}

void TestAppletVelmoraPages::geometryAndCaptions()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, caption);
    QFETCH(QString, help);
    const auto table = pageTable(page);
    const ControlDesign *row = findRow(table, name);
    // QVERIFY leaves the test on failure, so a missing row is reported here and the null pointer
    // is never read below.
    QVERIFY(row);
    QCOMPARE(row->left, left);
    QCOMPARE(row->top, top);
    QCOMPARE(row->width, width);
    QCOMPARE(row->height, height);
    QCOMPARE(row->text, caption);
    QCOMPARE(row->helpText, help);
    // Visibility has no data column; it follows from the name. For "Oval15" startsWith is true, so
    // visible must be false, and for all other samples it must be true. A control that starts
    // hidden under another name would need a column of its own.
    QVERIFY(row->visible != name.startsWith("Oval"));
    QVERIFY(row->enabled);
}

// The bold column holds the weight that results after the default by name is applied, not the raw
// field. Label67 is expected plain though its name starts with "Label", so its row must say false
// outright; VoltText is expected bold and has no such default, so its row must say true.
void TestAppletVelmoraPages::fonts_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");

    const QString a = "Applets";
    QTest::newRow("group box") << a << "GroupBox16"
                               << "" << 12 << false;
    QTest::newRow("pin box") << a << "BlinkPin"
                             << "" << 12 << false;
    QTest::newRow("PIN: caption") << a << "Label67"
                                  << "" << 8 << false;
    QTest::newRow("SPI PIN: caption") << a << "Label75"
                                      << "" << 8 << false;
    QTest::newRow("SPI heading") << a << "Label68"
                                 << "" << 12 << true;
    QTest::newRow("voltage") << a << "VoltText"
                             << "" << 40 << true;
    QTest::newRow("progress bar") << a << "VoltBar"
                                  << "" << 0 << false;
    QTest::newRow("OC check box") << a << "SPIOC"
                                  << "" << 0 << false;
    QTest::newRow("LCD line") << a << "LCDLine"
                              << "Courier New" << 12 << false;
    QTest::newRow("COM2 terminal") << a << "Serial2Term"
                                   << "Courier New" << 12 << false;
    QTest::newRow("CLEAR") << a << "ClearScrollbackButton111"
                           << "" << 9 << true;
    QTest::newRow("toggle") << a << "OpenSerial1"
                            << "" << 12 << false;
    QTest::newRow("hint") << "VELMORA"
                          << "Label66"
                          << "" << 0 << false;
    QTest::newRow("J1 table") << "VELMORA"
                              << "Listbox2"
                              << "" << 12 << false;
}

// Face and size are compared as stored, with no default filled in, while bold may be left unset in
// the table. Italic and underline must be off in all sampled rows.
void TestAppletVelmoraPages::fonts()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(bool, bold);
    const auto table = pageTable(page);
    const ControlDesign *row = findRow(table, name);
    QVERIFY(row);
    QCOMPARE(row->face, face);
    QCOMPARE(row->pointSize, size);
    // Labels are bold unless their row says otherwise; every other kind is plain.
    QCOMPARE(row->bold.value_or(name.startsWith("Label")), bold);
    QVERIFY(!row->italic && !row->underline);
}

// Count, first and last item fix the extent of a list, and the chosen item its starting point.
// Indexes count from 0: SPItx lists "1" to "20" and starts on "2", which is index 1 when the items
// run in order. SPIrx, SPItx and SPIclk must start on three different pins, 1, 2 and 3.
void TestAppletVelmoraPages::comboBoxesStartOnTheirChosenItem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<QString>("lastItem");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("BlinkPin") << "BlinkPin" << 21 << "0"
                              << "20"
                              << "0";
    QTest::newRow("VoltPin") << "VoltPin" << 10 << "1"
                             << "10"
                             << "1";
    QTest::newRow("SPIrx") << "SPIrx" << 20 << "1"
                           << "20"
                           << "1";
    QTest::newRow("SPItx") << "SPItx" << 20 << "1"
                           << "20"
                           << "2";
    QTest::newRow("SPIclk") << "SPIclk" << 20 << "1"
                            << "20"
                            << "3";
    QTest::newRow("SPIrate") << "SPIrate" << 3 << "L"
                             << "H"
                             << "L";
    QTest::newRow("SPIpol") << "SPIpol" << 4 << "0"
                            << "3"
                            << "0";
    QTest::newRow("Serial1Baud") << "Serial1Baud" << 9 << "75"
                                 << "19200"
                                 << "1200";
    QTest::newRow("Serial2Baud") << "Serial2Baud" << 9 << "75"
                                 << "19200"
                                 << "1200";
}

void TestAppletVelmoraPages::comboBoxesStartOnTheirChosenItem()
{
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QString, firstItem);
    QFETCH(QString, lastItem);
    QFETCH(QString, chosen);
    const auto table = appletsPageDesign();
    const ControlDesign *row = findRow(table, name);
    QVERIFY(row);
    // Comes before first() and last(), which must not be called on an empty list. The smallest
    // count in the data is 3, so an empty list stops here.
    QCOMPARE(row->items.size(), count);
    QCOMPARE(row->items.first(), firstItem);
    QCOMPARE(row->items.last(), lastItem);
    // The range check guards at() on the next line, which asserts on a bad index. It also rejects
    // -1, Qt's usual value for no selection.
    QVERIFY(row->selectedIndex >= 0 && row->selectedIndex < count);
    QCOMPARE(row->items.at(row->selectedIndex), chosen);
    // The handlers read these boxes by their text, which must agree with the chosen item.
    QCOMPARE(row->text, chosen);
    // Compared with a filled optional, so a row that leaves the field unset fails as well as one
    // that says false. The test below is laxer and reads unset as false.
    QCOMPARE(row->editable, std::optional<bool>(true));
}

// Checks the text fields by two lists of names. An editable field has to say so in its row; a
// read-only one may say false or leave the field unset, since value_or(false) treats both alike. A
// new input field belongs in the first list, a new display field in the second.
void TestAppletVelmoraPages::onlyTheInputFieldsAreEditable()
{
    const auto table = appletsPageDesign();
    const QStringList editable = {"SPIsendByte", "LCDLine",  "Ser1Send",
                                  "BuffSize1",   "Ser2Send", "BuffSize2"};
    const QStringList readOnly = {"VoltText", "SPIrecByte", "Serial1Term", "Serial2Term"};
    for (const QString &name : editable) {
        const ControlDesign *row = findRow(table, name);
        QVERIFY2(row && row->editable.value_or(false), qPrintable(name));
    }
    for (const QString &name : readOnly) {
        const ControlDesign *row = findRow(table, name);
        QVERIFY2(row && !row->editable.value_or(false), qPrintable(name));
    }
    // Gives the horizontal part of a control's alignment, with left for a row that sets none. The
    // mask drops vertical flags, so a row holding right and vertically centred still equals
    // AlignRight. The name must be in the table, because the pointer is used unchecked.
    const auto alignment = [&](const QString &name) {
        return findRow(table, name)->alignment.value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment("VoltText"), Qt::AlignRight);
    QCOMPARE(alignment("SPIsendByte"), Qt::AlignHCenter);
    QCOMPARE(alignment("BuffSize2"), Qt::AlignHCenter);
    QCOMPARE(alignment("LCDLine"), Qt::AlignLeft);
    QCOMPARE(alignment("Label79"), Qt::AlignRight);
    QCOMPARE(alignment("Label70"), Qt::AlignLeft);

    const ControlDesign *bar = findRow(table, "VoltBar");
    // The bar starts empty and runs to 100, so whatever feeds it has to scale its reading to a
    // percentage.
    QCOMPARE(bar->value, 0);
    QCOMPARE(bar->maximum, 100);
    // All of these toggles must start released; a row with checked set would show a port or
    // function as on before anything was started.
    const QStringList toggles = {"BlinkButton12", "VoltScan1",   "OpenSerial1", "Serial1OC",
                                 "Serial1FC",     "OpenSerial2", "SPIOC"};
    for (const QString &toggle : toggles)
        QVERIFY2(!findRow(table, toggle)->checked, qPrintable(toggle));
}

// Names the exact parent of one or more controls. tablesAreWellFormed would accept any earlier
// container that encloses the control, for example TabPanel1 in place of a group box, so a control
// attached to the wrong parent is caught only by rows such as these.
void TestAppletVelmoraPages::containers_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");

    const QString a = "Applets";
    QTest::newRow("group box") << a << "GroupBox4"
                               << "TabPanel1";
    QTest::newRow("blink") << a << "Label67"
                           << "GroupBox13";
    QTest::newRow("scroll") << a << "BlinkButton111"
                            << "GroupBox14";
    QTest::newRow("tune") << a << "BevelButton0x1111"
                          << "GroupBox18";
    QTest::newRow("voltmeter") << a << "VoltBar"
                               << "GroupBox19";
    QTest::newRow("SPI") << a << "Label135"
                         << "GroupBox20";
    QTest::newRow("LCD") << a << "BevelButton0x112"
                         << "GroupBox16";
    QTest::newRow("COM1") << a << "ClearScrollbackButton112"
                          << "GroupBox4";
    QTest::newRow("COM2") << a << "Serial2Baud"
                          << "GroupBox15";
    QTest::newRow("canvas") << "VELMORA"
                            << "Canvas1"
                            << "TabPanel1";
    QTest::newRow("marker") << "VELMORA"
                            << "Oval30"
                            << "Canvas1";
    QTest::newRow("table") << "VELMORA"
                           << "Listbox2"
                           << "TabPanel1";
}

void TestAppletVelmoraPages::containers()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, container);
    const auto table = pageTable(page);
    // The names in the data rows must exist in the table, as the result of findRow is used
    // directly.
    QCOMPARE(findRow(table, name)->container, container);
}

// The markers are checked twice: three of them by name at fixed places, then all thirty by their
// position in the table, their looks and the distance between neighbours.
void TestAppletVelmoraPages::markersLieOnTheCanvasHidden()
{
    const auto table = velmoraPageDesign();
    // Both ends and one pin in the middle are fixed. The spacing check below allows some play at
    // each step, and these anchors keep small errors from adding up along the row.
    const QList<QPair<int, int>> lefts = {{1, 119}, {15, 410}, {30, 721}};
    for (const auto &[pin, left] : lefts) {
        const ControlDesign *oval = findRow(table, QString("Oval%1").arg(pin));
        QVERIFY(oval);
        QCOMPARE(oval->left, left);
        QCOMPARE(oval->top, 261);
    }
    int previous = 0;
    for (int pin = 1; pin <= 30; ++pin) {
        // The pin number serves as the index because Canvas1 is row 0 and Oval1 to Oval30 follow
        // it directly. Of the 33 rows that leaves Label66 and Listbox2 at the end. A row inserted
        // between the canvas and the markers would break the name check on the next line.
        const ControlDesign &oval = table.at(pin);
        QCOMPARE(oval.name, QString("Oval%1").arg(pin));
        QCOMPARE(oval.width, 9);
        QCOMPARE(oval.height, 10);
        QVERIFY(!oval.visible);
        // A row without a fill colour passes, since the default put in is the expected red; a row
        // with any other colour fails.
        QCOMPARE(oval.fillColor.value_or(0xFF0000), 0xFF0000u);
        // The header runs from pin 1 at the left to pin 30 at the right, 19 to 23 pixels apart.
        if (pin > 1)
            QVERIFY2(oval.left - previous >= 19 && oval.left - previous <= 23,
                     qPrintable(oval.name));
        // Kept for the next pin's distance. The limits are tight: pins 18 and 19 lie at 473 and
        // 492, 19 apart, and pins 22 and 23 at 555 and 578, 23 apart.
        previous = oval.left;
    }
}

// Checks the frame of the list, then its heading, then the shape of all rows, and last the full
// text of five chosen rows. Heading and rows are single strings with tabs between the cells.
void TestAppletVelmoraPages::j1TableRows()
{
    const auto table = velmoraPageDesign();
    const ControlDesign *list = findRow(table, "Listbox2");
    QVERIFY(list);
    QCOMPARE(list->left, 101);
    QCOMPARE(list->top, 314);
    QCOMPARE(list->width, 699);
    QCOMPARE(list->height, 389);
    QCOMPARE(list->columns, 9);
    // One width for each of the nine columns. They add up to 50 + 100 + 6 * 70 + 90 = 660, which
    // fits in the 699 pixels of the list.
    QCOMPARE(list->columnWidths, QList<int>({50, 100, 70, 70, 70, 70, 70, 70, 90}));
    QVERIFY(list->hasHeading);
    // The heading is kept in the row's text field, apart from the items, so item 0 is already pin
    // 1.
    QCOMPARE(list->text.split('\t'),
             QStringList({"J1 Pin", "Function", "Analog", "Digital In", "Freq In", "Period In",
                          "Count In", "Digital Out", "Open Collector"}));
    QCOMPARE(list->items.size(), 30);
    for (int r = 0; r < 30; ++r) {
        // split keeps empty parts, so a row must hold all eight tabs even when its last cells are
        // blank. Pin 1 has text in two cells only and still has to yield nine.
        const QStringList cells = list->items.at(r).split('\t');
        QCOMPARE(cells.size(), 9);
        // The pin locator goes by row position, so row k must be J1 pin k + 1.
        QCOMPARE(cells.first(), QString::number(r + 1));
    }
    // In these samples I/O n stands at J1 pin n + 10: item 12 is pin 13 with I/O 3, and item 29 is
    // pin 30 with I/O 20.
    QCOMPARE(list->items.at(0).split('\t'),
             QStringList({"1", "Regulated 3.3V", "", "", "", "", "", "", ""}));
    QCOMPARE(list->items.at(12).split('\t'), QStringList({"13", "I/O 3", "Analog In", "Digital In",
                                                          "", "", "", "Digital Out", ""}));
    // Pins 24 and 25 are neighbours that differ in the frequency, period and counting cells, so a
    // row shifted by one would show here.
    QCOMPARE(list->items.at(23).split('\t'),
             QStringList({"24", "I/O 14", "", "Digital In", "Freq In", "Period In", "Count In",
                          "Digital Out", "Open Collector"}));
    QCOMPARE(list->items.at(24).split('\t'), QStringList({"25", "I/O 15", "", "Digital In", "", "",
                                                          "", "Digital Out", "Open Collector"}));
    QCOMPARE(list->items.at(29).split('\t'), QStringList({"30", "I/O 20", "", "Digital In", "", "",
                                                          "", "Digital Out", "Open Collector"}));
}

// Five carriage returns must give exactly six pieces, with no empty one at the end. The label is
// 102 pixels high, which leaves 17 for each line, so a longer hint would need a taller label.
void TestAppletVelmoraPages::hintBreaksIntoSixLines()
{
    const auto table = velmoraPageDesign();
    const ControlDesign *hint = findRow(table, "Label66");
    QCOMPARE(hint->text.split('\r'),
             QStringList({"Click", "on", "row", "for", "pin", "location."}));
    QCOMPARE(hint->alignment.value_or(Qt::AlignLeft) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Runs the tests without an application object, which is enough for reading tables. A test that
// creates a widget would need QTEST_MAIN. The .moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_APPLESS_MAIN(TestAppletVelmoraPages)
#include "tst_appletvelmorapages.moc"
