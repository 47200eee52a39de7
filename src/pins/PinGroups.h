#pragma once

#include <QStringList>

// The pins of the "Direct I/O" page fall into three groups; a pin's group decides which
// functions its selector offers, and so what each index of that selector means.
enum PinGroup { AnalogGroup, CounterGroup, DigitalGroup };

// The group of MMBasic pin `pin` (1 to 40), or -1 for any other number.
int pinGroup(int pin);

// The selectors' item lists, blank first item included. An item's position is the index that
// the pin handlers act on, so the order matters.
const QStringList &analogPinItems();
const QStringList &counterPinItems();
const QStringList &digitalPinItems();

// The item list of pin `pin`'s selector; an empty list for a number outside 1 to 40.
const QStringList &pinItems(int pin);
