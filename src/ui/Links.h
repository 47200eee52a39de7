#pragma once

#include <QString>
#include <QUrl>

// The web pages the link labels open, and the texts that name them: kept in one place.
namespace Links
{
inline QUrl designerPage()
{
    return QUrl(QStringLiteral("https://mmbasic.com/"));
}
// The maker's real address is not known to us; the reserved example domain stands in for it.
inline QUrl makerPage()
{
    return QUrl(QStringLiteral("https://harrowline.example/"));
}

inline QString designerCaption()
{
    return QStringLiteral("Thanks to the Maximite designer (mmbasic.com)");
}
inline QString makerCaption()
{
    return QStringLiteral(
        "For Harrowline (harrowline.example) VELMORA and BRISKAL boards, MMBasic 4.0 or later");
}
inline QString headingCaption()
{
    return QStringLiteral(
        "Keldra: Maximite integrated development environment for VELMORA / BRISKAL");
}
} // namespace Links
