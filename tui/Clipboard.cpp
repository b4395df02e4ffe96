#include "tui/Clipboard.h"

#include <unistd.h>

#include <cerrno>

#include "tui/Text.h"
#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::tui {

std::string base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t left = bytes.size() - i;
        unsigned chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) {
            chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (left > 2) {
            chunk |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out += alphabet[(chunk >> 18) & 63];
        out += alphabet[(chunk >> 12) & 63];
        out += left > 1 ? alphabet[(chunk >> 6) & 63] : '=';
        out += left > 2 ? alphabet[chunk & 63] : '=';
    }
    return out;
}

std::string clipboard_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const typeset::CodePoint cp = typeset::decode_utf8(text, at);
        at += static_cast<std::size_t>(cp.length);
        if (cp.value == '\t' || cp.value == '\n' || cp.value == '\r') {
            out += ' ';
        } else if (!typeset::is_dropped(cp.value)) {
            typeset::append_utf8(out, cp.value);
        }
    }
    return out;
}

std::string osc52(std::string_view text) {
    return concat({"\033]52;c;", base64(text), "\a"});
}

bool copy_to_clipboard(std::string_view text) {
    const std::string sequence = osc52(text);
    std::size_t written = 0;
    while (written < sequence.size()) {
        ssize_t n = ::write(STDOUT_FILENO, sequence.data() + written, sequence.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace formulary::tui
