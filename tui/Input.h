#pragma once

namespace formulary::tui {

// One thing the reader did at the terminal, decoded from the screen library's codes.
struct Input {
    enum class Kind {
        None,  // the read timed out
        Char,  // a printable character
        Up,
        Down,
        Left,
        Right,
        PageUp,
        PageDown,
        Home,
        End,
        Tab,
        BackTab,
        Enter,
        Escape,
        Backspace,
        Delete,
        EraseLine,  // Ctrl-U
        EraseWord,  // Ctrl-W
        Suspend,    // Ctrl-Z
        Interrupt,  // Ctrl-C
        Resize,
        Click,
        WheelUp,
        WheelDown,
    };
    Kind kind = Kind::None;
    char32_t ch = 0;  // Char
    int x = 0;        // Click and the wheel: the cell
    int y = 0;
};

// Waits for the next input, up to the terminal mode's read timeout. Needs a TerminalMode.
Input read_input();

}  // namespace formulary::tui
