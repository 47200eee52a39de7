/*
 * Answers every pin and selector lookup from one constant set of group tables. A pin number is
 * matched against each group's inclusive ranges to find its table, and a selector index then picks
 * a function in that table by position. The order of a function list is therefore the order of the
 * selector's items, and moving an entry changes what the indices mean.
 */
#include "ui/PinTable.h"

namespace
{

using Group = PinTable::Group;
using Role = PinTable::ButtonRole;
using Show = PinTable::Readback;

// The analog list ends with a line break after "Digital Output" as the board stores it; that
// break terminates the last item and adds no fifth, blank one, so the list has four items.
const std::vector<PinTable::GroupTable> &allGroups()
{
    // Built on the first call and constant from then on, so the pointers and references handed out
    // stay valid until statics are destroyed at exit. The ranges must not overlap, as the first
    // match wins.
    static const std::vector<PinTable::GroupTable> groups{
        {Group::Analog,
         {{1, 10}, {35, 40}},
         {
             {QString(), 0, Role::None, Show::Nothing},
             {QStringLiteral("Analog Input"), 1, Role::Read, Show::Number},
             {QStringLiteral("Digital Input"), 2, Role::Read, Show::Level},
             {QStringLiteral("Digital Output"), 8, Role::Drive, Show::Nothing},
         }},
        {Group::Counter,
         {{11, 14}},
         {
             {QString(), 0, Role::None, Show::Nothing},
             {QStringLiteral("Digital Input"), 2, Role::Read, Show::Level},
             {QStringLiteral("Frequency Input"), 3, Role::Read, Show::Number},
             {QStringLiteral("Period Input"), 4, Role::Read, Show::Number},
             {QStringLiteral("Counting Input"), 5, Role::Read, Show::Number},
             {QStringLiteral("Digital Output"), 8, Role::Drive, Show::Nothing},
             {QStringLiteral("Open Collector"), 9, Role::Drive, Show::Nothing},
         }},
        {Group::Digital,
         {{15, 34}},
         {
             {QString(), 0, Role::None, Show::Nothing},
             {QStringLiteral("Digital Input"), 2, Role::Read, Show::Level},
             {QStringLiteral("Digital Output"), 8, Role::Drive, Show::Nothing},
             {QStringLiteral("Open Collector"), 9, Role::Drive, Show::Nothing},
         }},
    };
    return groups;
}

} // namespace

const std::vector<PinTable::GroupTable> &PinTable::groups()
{
    return allGroups();
}

const PinTable::GroupTable &PinTable::table(Group group)
{
    for (const GroupTable &t : allGroups()) {
        if (t.group == group)
            return t;
    }
    return allGroups().front(); // unreachable: every group has its table
}

// Pin 35 misses 1 to 10 but falls in 35 to 40, so it gets the Analog table; pin 41 matches no
// range.
const PinTable::GroupTable *PinTable::tableOf(int pin)
{
    for (const GroupTable &t : allGroups()) {
        for (const PinRange &range : t.pins) {
            if (pin >= range.first && pin <= range.last)
                return &t;
        }
    }
    return nullptr;
}

// The index counts within the pin's own group: index 2 gives code 2 on pin 5 but code 3 on pin 12.
const PinTable::Function *PinTable::function(int pin, int index)
{
    const GroupTable *t = tableOf(pin);
    if (!t || index < 0 || index >= int(t->functions.size()))
        return nullptr;
    return &t->functions[size_t(index)];
}

// Keeps the table's order, blank item included, so that an item's place in the list is the index
// function() takes.
QStringList PinTable::items(int pin)
{
    QStringList list;
    if (const GroupTable *t = tableOf(pin)) {
        for (const Function &f : t->functions)
            list.append(f.item);
    }
    return list;
}
