# Writes the source that holds the moment of this build. The build runs it only when a source
# of the program is newer than that file, so an incremental build carries its own moment, not
# that of the first configure, and a build with nothing to do stamps nothing.
string(TIMESTAMP moment "%Y-%m-%dT%H:%M:%S")
file(WRITE "${OUT}.tmp"
  "#include \"app/BuildMoment.h\"\n\nconst char *keldraBuildMoment()\n{\n    return \"${moment}\";\n}\n")
file(RENAME "${OUT}.tmp" "${OUT}")
