#include "app/Features.h"

#include "app/Window1.h"
#include "applets/BoardReferences.h"
#include "link/ProgramTransfer.h"
#include "link/ReceiveRouter.h"
#include "pins/PinButtons.h"
#include "pins/PinReadback.h"
#include "pins/PinSelectors.h"

void attachFeatures(Window1 &window)
{
    // Serial link and console.
    auto *router = new ReceiveRouter(window);
    Q_UNUSED(router);

    // Program transfer.
    new ProgramTransfer(window);

    // Board utilities and file transfer.

    // Direct I/O pins.
    new PinSelectors(window);
    new PinButtons(window);
    new PinReadback(window);

    // Applets and board terminals.

    // Board references.
    new BoardReferences(window);
}
