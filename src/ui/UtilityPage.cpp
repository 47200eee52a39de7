/*
 * Describes the controls of the utility page as one flat list, in three group boxes: board
 * information at the upper left, file transfer on the right, and a box without children below the
 * information. A child names its box through in(), yet its position is in the same coordinates as
 * the box: ReadInfoButton at 53, 99 lies just inside GroupBox1, which starts at 42, 77. BoardInfo
 * and TransferEngine look their controls up by these name strings, so a rename has to be made on
 * both sides.
 */
#include "ui/PageDesigns.h"

// The edges line up by arithmetic on left, top, width and height, so moving one control means
// redoing its neighbours. GroupBox2 ends at 77 + 618 = 695 and GroupBox3 at 312 + 383 = 695;
// Listbox1 (87 + 269) and TimeDateButton1 (234 + 122) both end at 356 across.
std::vector<ControlDesign> utilityPageDesign()
{
    // The order is tied to BoardInfo::InfoQuery, whose nine prints answer row by row, and the
    // count to BoardInfoAnswer::Rows. "File Name" must stay at index 4, because
    // BoardInfoAnswer::FileNameRow takes the board's current file from there.
    const QStringList infoRows = {"Date",
                                  "Time",
                                  "Firmware Version",
                                  "Current Drive",
                                  "File Name",
                                  "Horizontal Resolution",
                                  "Vertical Resolution",
                                  "Error Number",
                                  "Device String"};
    // SelA starts checked, so drive commands name a: until SelB is picked.
    return {
        design("GroupBox1").at(42, 77, 380, 223).caption("MM Info").size(12),
        design("ReadInfoButton")
            .at(53, 99, 133, 22)
            .in("GroupBox1")
            .caption("Read Info from MM")
            .size(12)
            .color(0x000000)
            .tip("Read information from a stopped MM."),
        design("Listbox1").at(87, 131, 269, 144).in("GroupBox1").size(12).cols(2).list(infoRows),
        design("TimeDateButton1")
            .at(234, 99, 122, 22)
            .in("GroupBox1")
            .anchor(AnchorTop | AnchorRight)
            .caption("Set MM Time/Date")
            .size(12)
            .color(0x000000)
            .tip("Set MM date and time to the date and time of the PC."),
        design("GroupBox2")
            .at(444, 77, 365, 618)
            .caption("File Transfer to/from MM Drives")
            .size(12),
        design("TransferStatus").at(463, 171, 328, 461).in("GroupBox2").size(14).isEditable(),
        design("SelA")
            .at(463, 99, 96, 20)
            .in("GroupBox2")
            .caption("A: (internal)")
            .check()
            .size(12)
            .tip("Select the MM A: drive - internal drive."),
        design("SelB")
            .at(463, 126, 96, 20)
            .in("GroupBox2")
            .caption("B: (SD card)")
            .size(12)
            .tip("Select the MM B: drive - external drive."),
        design("DirButton")
            .at(566, 105, 64, 22)
            .in("GroupBox2")
            .caption("List Files")
            .size(12)
            .color(0x000000)
            .tip("Lists the files on the MM drive."),
        design("LoadButtonA")
            .at(648, 105, 143, 22)
            .in("GroupBox2")
            .caption("Copy file to MM Drive")
            .size(12)
            .color(0x000000)
            .tip("Transfers a file from a location on your PC to the Maximite hardware - A: "
                 "(internal) drive or B: (external) drive."),
        design("TransferProgress").at(463, 152, 226, 7).in("GroupBox2").range(0, 100),
        design("SaveFromMMButton")
            .at(622, 665, 169, 22)
            .in("GroupBox2")
            .caption("Save from MM Drive")
            .size(12)
            .color(0x000000)
            .tip("Save a file from the Maximite A: (internal) drive or B: (external) drive  to a "
                 "location on your PC."),
        design("SaveName")
            .at(722, 641, 69, 22)
            .in("GroupBox2")
            .isEditable()
            .size(12)
            .tip("Name of the file (on A: or B:) to save. "),
        design("Label25")
            .at(612, 646, 98, 17)
            .in("GroupBox2")
            .caption("Save File Name:")
            .align(Qt::AlignRight | Qt::AlignTop)
            .size(12)
            .color(0x000000),
        design("anykey")
            .at(471, 644, 77, 22)
            .in("GroupBox2")
            .caption("\"any\" key")
            .size(12)
            .color(0x000000)
            .tip("Continues the list of files."),
        design("ClearScrollbackButton12")
            .at(706, 143, 85, 16)
            .in("GroupBox2")
            .caption("CLEAR SCROLLBACK")
            .isBold()
            .size(8)
            .color(0x000000)
            .tip("Clears the scrolling buffer below. (does not issue a CLS to the MM)"),
        design("GroupBox3").at(42, 312, 380, 383),
    };
}
