# Writes the header that holds the moment of this build; run by the build itself, so an
# incremental build carries its own moment, not that of the first configure.
string(TIMESTAMP moment "%Y-%m-%dT%H:%M:%S")
file(WRITE "${OUT}.tmp" "#pragma once\n#define KELDRA_BUILD_MOMENT \"${moment}\"\n")
file(RENAME "${OUT}.tmp" "${OUT}")
