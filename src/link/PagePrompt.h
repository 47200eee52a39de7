#pragma once

#include <QLatin1String>

// What the board prints between the pages of a long answer, a program listing among them; it
// waits there for a key, and ends with the last of its three full stops.
inline const QLatin1String PagePrompt("PRESS ANY KEY ...");
