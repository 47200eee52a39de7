/*
 * Turns the build's ISO timestamp into the toolkit's default text form, or returns it unchanged
 * when it does not parse.
 */
#include "app/BuildInfo.h"

#include "app/BuildMoment.h"

#include <QDateTime>

QString BuildInfo::buildMoment()
{
    const QDateTime moment = QDateTime::fromString(QLatin1String(KELDRA_BUILD_MOMENT), Qt::ISODate);
    return moment.isValid() ? moment.toString() : QLatin1String(KELDRA_BUILD_MOMENT);
}
