/*
 * Prepares the environment before anything else, then runs the application on its platform.
 */
#include "app/App.h"
#include "app/QtPlatform.h"

int main(int argc, char *argv[])
{
    App::prepareEnvironment();
    QtPlatform platform;
    App app(argc, argv, platform);
    return app.run();
}
