#pragma once

// The control bytes of a board's console and of the terminal it talks to, by their ASCII names.
namespace ControlBytes
{
constexpr unsigned char ETX = 3; // Ctrl+C: the board's break
constexpr unsigned char BEL = 7;
constexpr unsigned char BS = 8;
constexpr unsigned char TAB = 9;
constexpr unsigned char LF = 10;
constexpr unsigned char VT = 11;
constexpr unsigned char FF = 12;
constexpr unsigned char CR = 13;
constexpr unsigned char CAN = 24;
constexpr unsigned char SUB = 26;
constexpr unsigned char ESC = 27;
constexpr unsigned char DEL = 127;
} // namespace ControlBytes
