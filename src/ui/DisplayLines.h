#pragma once

// How the received-text panes and the console break their display lines: at every CR and LF,
// and a run this long without a line end goes on on a new line, a break that is only the
// display's, so that no line the widget lays out grows without bound.
namespace DisplayLines
{
constexpr int SoftBreakChars = 256;
} // namespace DisplayLines
