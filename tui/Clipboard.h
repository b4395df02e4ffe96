#pragma once

#include <string>
#include <string_view>

namespace formulary::tui {

// Copying goes through the terminal: the OSC 52 sequence asks it to put text on the
// system clipboard, which works over ssh and inside tmux (with set-clipboard on).

std::string base64(std::string_view bytes);

// What the copy key may put on the clipboard: a paste must not act on the terminal or the
// shell it lands in, so control characters (ESC, CR, ...) and bidirectional overrides are
// taken out, and tabs and line breaks become spaces. Malformed UTF-8 becomes U+FFFD.
std::string clipboard_safe(std::string_view text);

// The sequence that sets the clipboard ("c") to `text`.
std::string osc52(std::string_view text);

// Sends the sequence to the terminal on standard output, past the screen library.
// False if it could not be written whole.
bool copy_to_clipboard(std::string_view text);

}  // namespace formulary::tui
