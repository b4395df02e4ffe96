#include <algorithm>

#include "typeset/ParserState.h"
#include "typeset/Transliterate.h"

namespace formulary::typeset::parsing {

Box Parser::parse_text_argument() {
    skip_spaces();
    Row out;
    std::string text;
    if (peek_is(TokenKind::BeginGroup)) {
        ++pos_;
        ++open_count(Scope::Group);
        parse_text_body(out, text);
        --open_count(Scope::Group);
        if (peek_is(TokenKind::EndGroup)) {
            ++pos_;
        }
    } else if (peek_is(TokenKind::Char)) {
        text = to_charset(tokens_[pos_++].text, Charset::Unicode);
    } else if (peek_is(TokenKind::Command)) {
        text_command(tokens_[pos_++].text, out, text);
    }
    if (!text.empty()) {
        out.items.push_back(prose(std::move(text)));
    }
    if (out.items.size() == 1) {
        return std::move(out.items[0]);
    }
    return make(std::move(out));
}

// Text up to the } that ends the group: runs of characters, with $...$ math inside.
void Parser::parse_text_body(Row& out, std::string& text) {
    Nesting nesting(depth_);
    if (depth_ > kMaxDepth) {
        out.items.push_back(source_rest());
        return;
    }
    const auto flush = [&] {
        if (!text.empty()) {
            out.items.push_back(prose(std::move(text)));
            text.clear();
        }
    };
    while (!at_end()) {
        const Token& token = peek();
        switch (token.kind) {
            case TokenKind::EndGroup:
                return;
            case TokenKind::BeginGroup:
                ++pos_;
                parse_text_body(out, text);
                if (peek_is(TokenKind::EndGroup)) {
                    ++pos_;
                }
                break;
            case TokenKind::Space:
                ++pos_;
                text += ' ';
                break;
            case TokenKind::Command:
                ++pos_;
                text_command(token.text, out, text);
                break;
            case TokenKind::Char:
                if (token.text == "$") {
                    ++pos_;
                    flush();
                    ++open_count(Scope::Math);
                    out.items.push_back(parse_row(Scope::Math));
                    --open_count(Scope::Math);
                    if (peek_char("$")) {
                        ++pos_;
                    }
                    break;
                }
                ++pos_;
                text += token.text == "~" ? " " : to_charset(token.text, Charset::Unicode);
                break;
            default:  // ^ _ & are plain characters in text
                ++pos_;
                text += token.text;
                break;
        }
    }
}

void Parser::text_command(std::string_view name, Row& out, std::string& text) {
    if (const CommandInfo* info = find_structural(name)) {
        if (info->cmd == Cmd::Space) {
            text += std::string(std::max(info->param, 0), ' ');
            return;
        }
        if (info->cmd == Cmd::Text) {
            skip_spaces();
            if (peek_is(TokenKind::BeginGroup)) {
                ++pos_;
                parse_text_body(out, text);
                if (peek_is(TokenKind::EndGroup)) {
                    ++pos_;
                }
            }
            return;
        }
    }
    if (name == "\\" || name == "newline") {
        text += ' ';
    } else if (const Symbol* found = find_command(name)) {
        text += found->unicode;
    } else {
        text += to_charset(name, Charset::Unicode);
    }
}

}  // namespace formulary::typeset::parsing
