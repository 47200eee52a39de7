/*
 * Sorts pins 1 to 40 into three groups and gives each group its list of selectable functions. The
 * lists are built once, on first use, and handed out by reference, so callers share them and the
 * references stay valid after the call.
 */
#include "pins/PinGroups.h"

int pinGroup(int pin)
{
    if (pin >= 11 && pin <= 14)
        return CounterGroup;
    if (pin >= 15 && pin <= 34)
        return DigitalGroup;
    if ((pin >= 1 && pin <= 10) || (pin >= 35 && pin <= 40))
        return AnalogGroup;
    // Pin 0, negative numbers and anything above 40 belong to no group.
    return -1;
}

// The analog list offers no fifth, blank item after "Digital Output": the line break that ends
// the board's stored list terminates its last item and adds none.
const QStringList &analogPinItems()
{
    // The first item is blank here and in the other two lists.
    static const QStringList items{QString(), QStringLiteral("Analog Input"),
                                   QStringLiteral("Digital Input"),
                                   QStringLiteral("Digital Output")};
    return items;
}

const QStringList &counterPinItems()
{
    // The same function sits at a different index in each group: "Digital Output" is 5 here, 3 in
    // the analog list and 2 in the digital one.
    static const QStringList items{QString(),
                                   QStringLiteral("Digital Input"),
                                   QStringLiteral("Frequency Input"),
                                   QStringLiteral("Period Input"),
                                   QStringLiteral("Counting Input"),
                                   QStringLiteral("Digital Output"),
                                   QStringLiteral("Open Collector")};
    return items;
}

const QStringList &digitalPinItems()
{
    static const QStringList items{QString(), QStringLiteral("Digital Input"),
                                   QStringLiteral("Digital Output"),
                                   QStringLiteral("Open Collector")};
    return items;
}

const QStringList &pinItems(int pin)
{
    // Static, because the function returns a reference to it; a pin without a group gets this
    // list, which lacks even the blank item.
    static const QStringList none;
    switch (pinGroup(pin)) {
    case AnalogGroup:
        return analogPinItems();
    case CounterGroup:
        return counterPinItems();
    case DigitalGroup:
        return digitalPinItems();
    default:
        return none;
    }
}
