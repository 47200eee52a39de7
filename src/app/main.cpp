#include "app/Application.h"
#include "app/QtPlatform.h"

int main(int argc, char *argv[])
{
    Application::prepareEnvironment();
    QtPlatform platform;
    Application app(argc, argv, platform);
    return app.run();
}
