#include "app/Features.h"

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
#include "link/ReceiveReactions.h"
#include "link/ReceiveRouter.h"
#include "link/Session.h"
#include "link/TrafficWindowToggle.h"
#include "link/VT100Screen.h"
#include "pins/PinButtons.h"
#include "pins/PinReadback.h"
#include "pins/PinSelectors.h"
#include "utility/BoardInfo.h"
#include "utility/TransferEngine.h"

namespace
{
// Hands the router's bytes to the features that react to them, once they are made.
class PageReactions : public QObject, public ReceiveReactions
{
  public:
    using QObject::QObject;

    void consoleByte(unsigned char byte) override { console->step(byte); }
    void utilityByte(unsigned char byte) override { transfer->utilityStep(byte); }

    Console *console = nullptr;
    TransferEngine *transfer = nullptr;
};
} // namespace

void attachFeatures(Session &session)
{
    // Serial link and console. Nothing is received before the window has been made.
    auto *reactions = new PageReactions(&session);
    auto *router = new ReceiveRouter(session, *reactions);
    auto *console = new Console(session, *router);
    reactions->console = console;
    new TrafficWindowToggle(session);
    new DuinoMiteWatch(session);
    new VT100Screen(session, *console);

    // Program transfer.
    auto *programs = new ProgramTransfer(session);
    QObject::connect(console, &Console::breakSent, programs, &ProgramTransfer::breakTyped);
    QObject::connect(programs, &ProgramTransfer::consoleLocked, console, &Console::setLocked);

    // Board utilities and file transfer.
    new BoardInfo(session);
    reactions->transfer = new TransferEngine(session);

    // Direct I/O pins.
    new PinSelectors(session);
    new PinButtons(session);
    auto *readback = new PinReadback(session);

    // Applets and board terminals.
    new LedApplets(session);
    new LcdApplet(session);
    new TuneApplet(session);
    new Voltmeter(session);
    auto *spi = new SpiApplet(session);
    QObject::connect(readback, &PinReadback::spiAnswered, spi, &SpiApplet::showAnswer);
    new BoardTerminals(session);

    // Board references.
    new BoardReferences(session);
}
