#include "app/Features.h"

#include "app/Window1.h"
#include "applets/BoardReferences.h"
#include "link/ReceiveRouter.h"

void attachFeatures(Window1 &window)
{
    // Serial link and console.
    auto *router = new ReceiveRouter(window);
    Q_UNUSED(router);

    // Program transfer.

    // Board utilities and file transfer.

    // Direct I/O pins.

    // Applets and board terminals.

    // Board references.
    new BoardReferences(window);
}
