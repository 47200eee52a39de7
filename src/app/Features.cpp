#include "app/Features.h"

#include "app/Window1.h"
#include "applets/BoardReferences.h"
#include "applets/BoardTerminals.h"
#include "applets/LcdApplet.h"
#include "applets/LedApplets.h"
#include "applets/SpiApplet.h"
#include "applets/TuneApplet.h"
#include "applets/Voltmeter.h"
#include "link/Console.h"
#include "link/DuinoMiteWatch.h"
#include "link/ProgramTransfer.h"
#include "link/ReceiveRouter.h"
#include "link/TrafficWindowToggle.h"
#include "link/VT100Screen.h"
#include "pins/PinButtons.h"
#include "pins/PinReadback.h"
#include "pins/PinSelectors.h"
#include "utility/BoardInfo.h"
#include "utility/TransferEngine.h"

void attachFeatures(Window1 &window)
{
    // Serial link and console.
    auto *router = new ReceiveRouter(window);
    auto *console = new Console(window, *router);
    router->setConsoleStep([console](unsigned char byte) { console->step(byte); });
    new TrafficWindowToggle(window);
    new DuinoMiteWatch(window);
    new VT100Screen(window, *console);

    // Program transfer.
    auto *programs = new ProgramTransfer(window);
    QObject::connect(console, &Console::breakSent, programs, &ProgramTransfer::breakTyped);

    // Board utilities and file transfer.
    new BoardInfo(window);
    auto *transfer = new TransferEngine(window);
    router->setUtilityReaction([transfer](unsigned char byte) { transfer->utilityStep(byte); });

    // Direct I/O pins.
    new PinSelectors(window);
    new PinButtons(window);
    new PinReadback(window);

    // Applets and board terminals.
    new LedApplets(window);
    new LcdApplet(window);
    new TuneApplet(window);
    new Voltmeter(window);
    auto *spi = new SpiApplet(window);
    window.spiAnswer = [spi](const QString &field) { spi->showAnswer(field); };
    new BoardTerminals(window);

    // Board references.
    new BoardReferences(window);
}
