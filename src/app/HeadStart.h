#pragma once

// Work the window will need early, begun on a thread of its own so that it is done by the time
// the window needs it; what the window gets is the same either way, only the wait goes.
class HeadStart
{
  public:
    // Qt reads the system's font configuration (fontconfig) the first time any text is laid
    // out: several milliseconds, most of them spent loading its configuration and cache files.
    // Begun before the application object is made (on X, while it connects to the display), it
    // is ready by the time the window lays out its first caption. Does nothing when the Qt in
    // use does not read fontconfig.
    static void fontConfig();
    // The first image read anywhere (the style's group box frame, drawn for the backdrops while
    // the window is made) loads every image format plugin, since a plugin may claim any format:
    // a few milliseconds of loading libraries. Begun once the application object exists.
    static void imagePlugins();
    // Waits for what was begun, before the application object goes.
    static void finish();
};
