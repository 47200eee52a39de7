#pragma once

// What the two board drawings say about the pins, apart from where they are drawn: the
// drawings are made from these tables, and the tests hold them against the pin table that the
// "Direct I/O" selectors offer.

namespace PinLabels
{

// VELMORA1: brackets over runs of J1 pins, first and last J1 pin. J1 pins 11 to 30 are
// MMBasic pins 1 to 20 ("I/O 1" to "I/O 20"); tier 0 lies right above the pin names, tier 1
// above that.
struct J1Bracket {
    int first;
    int last;
    int tier;
    const char *caption;
};
inline constexpr J1Bracket j1Brackets[] = {
    {1, 10, 0, "supply, video, keyboard"},
    {11, 20, 0, "I/O 1-10: analog in, digital in/out"},
    {21, 30, 0, "I/O 11-20: digital in/out, open collector"},
    {21, 24, 1, "I/O 11-14: freq, period, count"},
};
inline constexpr int j1FirstIo = 11; // J1 pin of MMBasic pin 1

// BRISKAL 2 x 13 header: the connector pin of MMBasic pins 1 to 20, and a note on what the
// pin does besides what the texts over runs of pins say.
struct HeaderPin {
    int mmPin;
    int connectorPin;
    const char *note;
};
inline constexpr HeaderPin header2x13[] = {
    {1, 21, "analog in"},
    {2, 19, "analog in"},
    {3, 17, "analog in"},
    {4, 15, "analog in"},
    {5, 13, "analog in"},
    {6, 11, "analog in"},
    {7, 9, "analog in"},
    {8, 7, "analog in"},
    {9, 5, "analog in"},
    {10, 3, "analog in"},
    {11, 4, "freq, period, count"},
    {12, 6, "freq, period, count"},
    {13, 8, "freq, period, count"},
    {14, 10, "freq, period, count"},
    {15, 12, "Ser1 Rx"},
    {16, 14, "Ser1 Tx"},
    {17, 16, "Ser1 RTS"},
    {18, 18, "Ser1 CTS"},
    {19, 20, ""},
    {20, 22, ""},
};

// BRISKAL Arduino-style headers: MMBasic pins 21 to 40 by their Arduino names.
struct ArduinoPin {
    int mmPin;
    const char *name;
    const char *note;
};
inline constexpr ArduinoPin arduinoPins[] = {
    {21, "D0", "Ser2 Rx"}, {22, "D1", "Ser2 Tx"}, {23, "D2", ""},    {24, "D3", ""},
    {25, "D4", ""},        {26, "D5", ""},        {27, "D6", ""},    {28, "D7", ""},
    {29, "D8", ""},        {30, "D9", ""},        {31, "D10", ""},   {32, "D11", ""},
    {33, "D12", ""},       {34, "D13", ""},       {35, "A0", ""},    {36, "A1", ""},
    {37, "A2", ""},        {38, "A3", ""},        {39, "A4", "J15"}, {40, "A5", "J14"},
};

// BRISKAL texts that speak for a run of MMBasic pins.
struct PinRun {
    int first;
    int last;
    const char *text;
};
inline constexpr PinRun headerRun{1, 20, "MMBasic pins 1-20, all digital in/out"};
inline constexpr PinRun headerOpenCollector{11, 20, "open collector"};
inline constexpr PinRun digitalRun{21, 34, "Digital D0-D13: digital in/out, open collector"};
inline constexpr PinRun analogRun{35, 40, "Analog A0-A5: analog in, digital in/out"};
inline constexpr const PinRun *briskalRuns[] = {&headerRun, &headerOpenCollector, &digitalRun,
                                                &analogRun};

} // namespace PinLabels
