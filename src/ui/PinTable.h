#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the forty pin rows of the "Direct I/O" page share: which group each pin belongs to and,
// for every index of the group's selector, the function the board is given, what the pin
// button does there and how the readback shows the answer. The selectors, the pin buttons and
// the readback all look an index up here, so they cannot disagree about its meaning.
class PinTable
{
  public:
    enum class Group { Analog, Counter, Digital };
    enum class ButtonRole { None, Read, Drive };
    enum class Readback { Nothing, Number, Level };

    struct Function {
        QString item; // the selector's text for the index; "" for the blank first item
        int code;     // what SETPIN gives the board
        ButtonRole button;
        Readback readback;
    };

    struct PinRange {
        int first;
        int last;
    };

    struct GroupTable {
        Group group;
        std::vector<PinRange> pins;
        std::vector<Function> functions; // by selector index
    };

    static constexpr int FirstPin = 1;
    static constexpr int LastPin = 40;

    static const std::vector<GroupTable> &groups();
    static const GroupTable &table(Group group);
    // The table of pin `pin`'s group; nullptr for a number outside 1 to 40.
    static const GroupTable *tableOf(int pin);
    // What index `index` of pin `pin`'s selector means; nullptr when it names no item (-1, or
    // past the group's list), which is an index every handler leaves alone.
    static const Function *function(int pin, int index);
    // The selector's item list, blank first item included; empty outside 1 to 40.
    static QStringList items(int pin);
};
