#pragma once

// The kinds of control the main window is made of; each maps onto one widget class.
enum class ControlKind {
    SerialPort,
    Timer,
    TabPanel,
    PushButton,
    ToggleButton,
    ComboBox,
    Label,
    TextField,
    Rectangle,
    TextArea,
    Oval,
    GroupBox,
    ListBox,
    RadioButton,
    ProgressBar,
    Separator,
    Line,
    Canvas,
    CheckBox,
};

// Edges a control keeps its distance to when the window is resized.
enum Anchor { AnchorNone = 0, AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
constexpr int AnchorLeftTop = AnchorLeft | AnchorTop;
constexpr int AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom;
