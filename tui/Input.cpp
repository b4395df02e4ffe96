#include "tui/Input.h"

#include <curses.h>

namespace formulary::tui {
namespace {

Input mouse() {
    MEVENT event{};
    if (getmouse(&event) != OK) {
        return {};
    }
    Input input;
    input.x = event.x;
    input.y = event.y;
    if (event.bstate & BUTTON4_PRESSED) {
        input.kind = Input::Kind::WheelUp;
    } else if (event.bstate & BUTTON5_PRESSED) {
        input.kind = Input::Kind::WheelDown;
    } else if (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) {
        input.kind = Input::Kind::Click;
    }
    return input;
}

Input function_key(wint_t key) {
    using K = Input::Kind;
    switch (key) {
        case KEY_UP:
            return {K::Up};
        case KEY_DOWN:
            return {K::Down};
        case KEY_LEFT:
            return {K::Left};
        case KEY_RIGHT:
            return {K::Right};
        case KEY_PPAGE:
            return {K::PageUp};
        case KEY_NPAGE:
            return {K::PageDown};
        case KEY_HOME:
            return {K::Home};
        case KEY_END:
            return {K::End};
        case KEY_BTAB:
            return {K::BackTab};
        case KEY_ENTER:
            return {K::Enter};
        case KEY_BACKSPACE:
            return {K::Backspace};
        case KEY_DC:
            return {K::Delete};
        case KEY_RESIZE:
            return {K::Resize};
        case KEY_MOUSE:
            return mouse();
        default:
            return {};
    }
}

}  // namespace

Input read_input() {
    wint_t key = 0;
    int got = get_wch(&key);
    if (got == ERR) {
        return {};
    }
    if (got == KEY_CODE_YES) {
        return function_key(key);
    }
    using K = Input::Kind;
    switch (key) {
        case 3:
            return {K::Interrupt};
        case 21:
            return {K::EraseLine};
        case 23:
            return {K::EraseWord};
        case 26:
            return {K::Suspend};
        case '\t':
            return {K::Tab};
        case '\n':
        case '\r':
            return {K::Enter};
        case 27:
            return {K::Escape};
        case 8:
        case 127:
            return {K::Backspace};
        default:
            break;
    }
    if (key < 32) {
        return {};
    }
    return {K::Char, static_cast<char32_t>(key)};
}

}  // namespace formulary::tui
