#pragma once

// The first image read anywhere (the style's group box frame, drawn for the backdrops while the
// window is made) loads every image format plugin, since a plugin may claim any format: a few
// milliseconds of loading libraries. Done on a thread of its own once the application object
// exists, the plugins are there by the time the window needs them. The images are the same
// either way.
class ImageReaderWarmup
{
  public:
    // Starts the loading once.
    static void start();
    // Waits for it to end, before the application object goes.
    static void finish();
};
