/*
 * Describes the controls that belong to the window itself: the tab panel, the port choice, the
 * heading, the footer labels and a few small extras. The heading and the two footer labels take
 * their text from Links.
 */
#include "ui/Links.h"
#include "ui/PageDesigns.h"

// TabPanel1 is named as parent by the controls of velmoraPageDesign(), and TransferEngine asks it
// which page shows, so its name is shared with both.
std::vector<ControlDesign> windowLevelDesign()
{
    // The panel spans 20 to 833 across and 38 to 706 down. The footer labels start at 715, below
    // it, and Label2 ends at 282 + 551 = 833, flush with its right edge.
    return {
        design("TabPanel1").at(20, 38, 813, 668).anchor(AnchorAll).size(12).isBold(false),
        design("ExitButton")
            .at(766, 8, 60, 22)
            .anchor(AnchorTop | AnchorRight)
            .caption("Exit")
            .size(12)
            .color(0x000000)
            .tip("Exit Keldra"),
        design("Label1")
            .at(14, 715, 336, 18)
            .anchor(AnchorLeft | AnchorBottom)
            .caption(Links::designerCaption())
            .size(10)
            .isUnderlined()
            .color(0x0000A0),
        design("Label2")
            .at(282, 715, 551, 18)
            .anchor(AnchorLeft | AnchorBottom)
            .caption(Links::makerCaption())
            .size(11)
            .isUnderlined()
            .color(0x0000A0),
        design("SelectSerial")
            .at(598, 32, 123, 20)
            .anchor(AnchorNone)
            .font("Arial")
            .size(10)
            .tip("Select Serial Port.")
            .isEditable()
            .select(0),
        design("Label24")
            .at(490, 35, 98, 17)
            .caption("Select MM port:")
            .align(Qt::AlignRight | Qt::AlignTop)
            .size(12)
            .color(0x000000),
        design("Label23")
            .at(20, 3, 716, 20)
            .caption(Links::headingCaption())
            .size(16)
            .isItalic()
            .color(0x0000A0)
            .wraps(),
        design("OpenSerial").at(725, 32, 38, 22).caption("Open").color(0x000000),
        design("ztest").at(911, -8, 60, 22).caption("Untitled").color(0x000000),
        design("CheckBox1").at(3, 686, 15, 20).tip("Debug window"),
    };
}
