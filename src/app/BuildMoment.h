#pragma once

// The moment the program was last built, as "yyyy-MM-ddTHH:mm:ss". Written into its own
// generated source only when a source of the program changed, so that a build with nothing to
// do recompiles nothing and every run of one build shows the same moment.
const char *keldraBuildMoment();
