#pragma once

// Qt reads the system's font configuration (fontconfig) the first time any text is laid out:
// several milliseconds, most of them spent loading its configuration and cache files. Read on
// a thread of its own while the application object is being made (on X, while it connects to
// the display), it is ready by the time the window lays out its first caption. The fonts are
// the same either way; only the wait goes.
class FontConfigWarmup
{
  public:
    // Starts the reading once; does nothing when the Qt in use does not read fontconfig.
    static void start();
};
