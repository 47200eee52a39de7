/*
 * Builds the design table for a tab with one large text area and a row of six buttons above it.
 * Each entry is a chain of setters begun with the control's name. The entries stand in creation
 * order, not from left to right: NewButton comes last though it sits between StopButton and
 * ClearScrollbackButton.
 */
#include "ui/PageDesigns.h"

namespace
{
// Shared by the buttons; the text area uses AnchorAll instead.
constexpr int TopRight = AnchorTop | AnchorRight;
const char *const ClearTip = "Clears the scrolling buffer below. (does not issue a CLS to the MM)";
} // namespace

std::vector<ControlDesign> mmbasicPageDesign()
{
    // Read as left, top, width and height, the buttons end at 66 + 20 = 86, two above the text
    // area's top at 88, so a button higher than 22 would reach into it.
    return {
        design("TextArea1")
            .at(20, 88, 813, 618)
            .anchor(AnchorAll)
            .font("courier new")
            .size(14)
            .isEditable(),
        design("LoadButton")
            .at(37, 66, 242, 20)
            .anchor(TopRight)
            .caption("Load or append file immediately to MM")
            .size(12)
            .color(0x000000)
            .tip("Load a BASIC file from a location on your PC to the Maximite hardware."),
        design("SaveButton")
            .at(297, 66, 206, 20)
            .anchor(TopRight)
            .caption("Save current program in MM to PC")
            .size(12)
            .color(0x000000)
            .tip("Save a BASIC file from the Maximite hardware to a location on your PC."),
        design("RunButton")
            .at(515, 66, 37, 20)
            .anchor(TopRight)
            .caption("Run")
            .size(12)
            .color(0x008000)
            .tip("Runs the current program."),
        design("StopButton")
            .at(556, 66, 37, 20)
            .anchor(TopRight)
            .caption("Stop")
            .size(12)
            .color(0x800040)
            .tip("Stops the running program."),
        design("ClearScrollbackButton")
            .at(728, 66, 98, 20)
            .anchor(TopRight)
            .caption("CLEAR SCROLLBACK")
            .size(8)
            .isBold()
            .color(0x000000)
            .tip(ClearTip),
        design("NewButton")
            .at(651, 66, 37, 20)
            .anchor(TopRight)
            .caption("New")
            .size(12)
            .color(0x800040)
            .tip("Stops the running program."),
    };
}
