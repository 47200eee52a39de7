#pragma once

class Window1;

// Makes each feature of the main window and wires them to each other; runs once, after the
// controls exist and before the window opens.
void attachFeatures(Window1 &window);
