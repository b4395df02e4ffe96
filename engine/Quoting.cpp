#include "engine/Quoting.h"

#include <array>

namespace formulary {
namespace {

constexpr std::size_t not_utf8 = 0;

struct Character {
    char32_t code = 0;
    std::size_t bytes = not_utf8;
};

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character at `at`, or `bytes == not_utf8` when the bytes there are no well-formed
// UTF-8 (a stray continuation byte, a truncated sequence, an overlong form, a surrogate).
Character decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        return {lead, 1};
    }
    std::size_t bytes = lead >= 0xF8   ? not_utf8
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : not_utf8;
    if (bytes == not_utf8 || at + bytes > text.size()) {
        return {};
    }
    char32_t code = lead & (0x7F >> bytes);
    for (std::size_t i = 1; i < bytes; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (!is_continuation(next)) {
            return {};
        }
        code = (code << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> smallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[bytes] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {};
    }
    return {code, bytes};
}

bool reorders_or_breaks_lines(char32_t code) {
    return code == 0x061C                         // Arabic letter mark
           || code == 0x200E || code == 0x200F    // left-to-right and right-to-left marks
           || (code >= 0x202A && code <= 0x202E)  // embeddings and overrides
           || (code >= 0x2066 && code <= 0x2069)  // isolates
           || code == 0x2028 || code == 0x2029;   // line and paragraph separators
}

void append_hex(std::string& out, const char* prefix, char32_t value, int digits) {
    constexpr char hex[] = "0123456789abcdef";
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
        out += hex[(value >> shift) & 0xF];
    }
}

// The length of the longest start of `text` no longer than `most` bytes that ends between
// two characters.
std::size_t whole_characters(std::string_view text, std::size_t most) {
    std::size_t end = most;
    while (end > 0 && end < text.size() && is_continuation(static_cast<unsigned char>(text[end]))) {
        --end;
    }
    return end;
}

enum class Backslash { Doubled, Kept };

std::string escape(std::string_view text, Backslash backslash) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Character c = decode(text, at);
        if (c.bytes == not_utf8) {
            append_hex(out, "\\x", static_cast<unsigned char>(text[at]), 2);
            ++at;
            continue;
        }
        if (c.code < 0x20 || c.code == 0x7F) {
            append_hex(out, "\\x", c.code, 2);
        } else if ((c.code >= 0x80 && c.code <= 0x9F) || reorders_or_breaks_lines(c.code)) {
            append_hex(out, "\\u", c.code, 4);
        } else if (c.code == '\\' && backslash == Backslash::Doubled) {
            out += "\\\\";
        } else {
            out.append(text, at, c.bytes);
        }
        at += c.bytes;
    }
    return out;
}

}  // namespace

std::string escaped(std::string_view text) {
    return escape(text, Backslash::Doubled);
}

std::string excerpt(std::string_view input, std::size_t most) {
    if (input.size() <= most) {
        return escaped(input);
    }
    return escaped(input.substr(0, whole_characters(input, most))) + "... (" +
           std::to_string(input.size()) + " bytes)";
}

std::string excerpt_ends(std::string_view text, std::size_t most) {
    if (text.size() <= most) {
        return escape(text, Backslash::Kept);
    }
    std::size_t head = whole_characters(text, most / 2);
    std::size_t tail = text.size() - most / 2;
    while (tail < text.size() && is_continuation(static_cast<unsigned char>(text[tail]))) {
        ++tail;
    }
    return escape(text.substr(0, head), Backslash::Kept) + " ... " +
           escape(text.substr(tail), Backslash::Kept);
}

}  // namespace formulary
