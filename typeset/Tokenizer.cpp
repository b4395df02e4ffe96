#include "typeset/Tokenizer.h"

#include "typeset/Transliterate.h"
#include "typeset/Utf8.h"

namespace formulary::typeset {
namespace {

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

std::vector<Token> tokenize(std::string_view source) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::vector<Token> tokens;
    tokens.reserve(source.size());
    std::size_t at = 0;
    while (at < source.size()) {
        const std::size_t start = at;
        const char c = source[at];
        if (is_space(c)) {
            while (at < source.size() && is_space(source[at])) {
                ++at;
            }
            tokens.push_back({TokenKind::Space, source.substr(start, at - start), start});
            continue;
        }
        if (c == '%') {
            while (at < source.size() && source[at] != '\n') {
                ++at;
            }
            continue;
        }
        if (c == '\\') {
            ++at;
            if (at == source.size()) {
                tokens.push_back({TokenKind::Char, source.substr(start, 1), start});
                break;
            }
            if (is_letter(source[at])) {
                while (at < source.size() && is_letter(source[at])) {
                    ++at;
                }
            } else {
                at += decode_utf8(source, at).length;
            }
            tokens.push_back({TokenKind::Command, source.substr(start + 1, at - start - 1), start});
            continue;
        }
        TokenKind kind = TokenKind::Char;
        switch (c) {
            case '{':
                kind = TokenKind::BeginGroup;
                break;
            case '}':
                kind = TokenKind::EndGroup;
                break;
            case '^':
                kind = TokenKind::Sup;
                break;
            case '_':
                kind = TokenKind::Sub;
                break;
            case '&':
                kind = TokenKind::Align;
                break;
            default:
                break;
        }
        const CodePoint cp = decode_utf8(source, at);
        at += cp.length;
        if (is_dropped(cp.value)) {
            continue;
        }
        const std::string_view text =
            cp.value == 0xFFFD && cp.length == 1 ? kReplacement : source.substr(start, cp.length);
        tokens.push_back({kind, text, start});
    }
    return tokens;
}

}  // namespace formulary::typeset
