#include "link/BoardText.h"

namespace
{
// The plain form of a character beyond the board's bytes, or "" when it has none.
QLatin1String plainForm(char16_t c)
{
    switch (c) {
    case 0x00A0: // no-break space: its byte 0xA0 is a blank to a reader, not to MMBasic's editor
    case 0x2002:
    case 0x2003:
    case 0x2009:
    case 0x202F:
        return QLatin1String(" ");
    case 0x2018: // ‘ ’ ‚ ‛ ′
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
        return QLatin1String("'");
    case 0x201C: // “ ” „ ‟ ″
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
        return QLatin1String("\"");
    case 0x2010: // hyphens, dashes, minus sign
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
        return QLatin1String("-");
    case 0x2026:
        return QLatin1String("...");
    case 0x2022: // bullet
        return QLatin1String("*");
    default:
        return QLatin1String();
    }
}

// Appends the byte(s) for one character; false when it has none.
bool append(QByteArray &bytes, char16_t c)
{
    const QLatin1String plain = plainForm(c);
    if (plain.size() > 0) {
        bytes.append(plain.data(), plain.size());
        return true;
    }
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        bytes.append(char(c));
        return true;
    }
    return false;
}
} // namespace

BoardText::Bytes BoardText::keys(const QString &text)
{
    Bytes result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is two code units and one character.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        if (c.isSurrogate() || !append(result.bytes, c.unicode()))
            ++result.leftOut;
    }
    return result;
}

BoardText::Field BoardText::field(const QString &text)
{
    const Bytes typed = keys(text);
    Field result;
    result.leftOut = typed.leftOut;
    result.text.reserve(typed.bytes.size());
    for (const char byte : typed.bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Line breaks only ever came from a paste and are left out without a word, as before.
        if (b == '\r' || b == '\n')
            continue;
        if (b < 0x20 || b == 0x7F) {
            ++result.leftOut;
            continue;
        }
        result.text += QChar(b);
    }
    return result;
}
