/*
 * Describes a page that holds a single canvas, 787 wide and 623 high.
 */
#include "ui/PageDesigns.h"

std::vector<ControlDesign> briskalPageDesign()
{
    return {design("Canvas2").at(30, 70, 787, 623)};
}
