#pragma once

#include <QString>

namespace BuildInfo {
// The moment the program was built, in the toolkit's default text form of a date and time.
QString buildMoment();
} // namespace BuildInfo
