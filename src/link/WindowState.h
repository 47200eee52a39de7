#pragma once

#include "link/ZeroedAllocator.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <memory>
#include <vector>

// The state the main window's handlers share, under the names the features use for it.
// The two transfer buffers are made once, whole, and never grow; they start as zero.
struct WindowState {
    static constexpr int FilegutsEntries = 10000001;
    static constexpr int RxblockEntries = 536;
    // `iobutton` while the SPI applet's byte is awaited (a pin number while a pin's answer is).
    static constexpr int SpiByte = 50;
    using ZeroedBytes = std::vector<unsigned char, ZeroedAllocator<unsigned char>>;

    int antiecho = 0;
    QString f;                     // the file chosen in the last file dialog; empty when cancelled
    std::unique_ptr<QFile> stream; // the program file being loaded into the board
    std::unique_ptr<QFile> filestream; // the program file being written from the listing
    int savemode = 0;
    QString filename;
    int escseq = 0;
    int cursorpos = 0;
    int iobutton = 0;
    int xblocks = 0;
    std::unique_ptr<QFile> binstream; // the computer-side file of a running XMODEM transfer
    ZeroedBytes fileguts = ZeroedBytes(FilegutsEntries);
    int filegutssize = 0;
    int xblocknum = 0;
    int filegutsindex = 0;
    std::vector<unsigned char> rxblock = std::vector<unsigned char>(RxblockEntries, 0);
    int rxblockindex = 0;
    int AppBlinkState = 0;
    int AppLCDstate = 0;
    int appOde2Joystate = 0;
    QString VT100screen;
    int VT100x = 0;
    int VT100y = 0;
};
