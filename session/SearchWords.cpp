#include "session/SearchWords.h"

#include "typeset/Formula.h"
#include "typeset/InlineMath.h"
#include "typeset/Transliterate.h"

namespace formulary {
namespace {

enum class Run { None, Letters, Digits };

Run run_of(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        return Run::Letters;
    }
    return c >= '0' && c <= '9' ? Run::Digits : Run::None;
}

}  // namespace

void split_words(std::string_view ascii, std::vector<std::string>& words) {
    Run current = Run::None;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        const char c = ascii[i];
        // A minus before digits belongs to them, so that 10^-15 (and a query "10-15") is
        // told from 10^15; a hyphen after a letter (Cs-133) stays a break.
        if (c == '-' && i + 1 < ascii.size() && run_of(ascii[i + 1]) == Run::Digits &&
            current != Run::Letters) {
            words.emplace_back(1, '-');
            current = Run::Digits;
            continue;
        }
        Run run = run_of(c);
        if (run == Run::None) {
            current = run;
            continue;
        }
        if (run != current) {
            words.emplace_back();
            current = run;
        }
        words.back() += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

std::vector<std::string> text_words(std::string_view text) {
    std::vector<std::string> words;
    for (const typeset::InlinePiece& piece : typeset::scan_inline_math(text)) {
        if (piece.kind == typeset::InlinePiece::Kind::Math) {
            split_words(typeset::inline_formula(piece.text, typeset::Charset::Ascii), words);
            split_words(piece.text, words);
        } else {
            split_words(typeset::to_charset(piece.text, typeset::Charset::Ascii), words);
        }
    }
    return words;
}

std::vector<std::string> formula_words(std::string_view latex) {
    std::vector<std::string> words;
    split_words(typeset::inline_formula(latex, typeset::Charset::Ascii), words);
    split_words(latex, words);
    return words;
}

std::vector<std::string> query_words(std::string_view query) {
    std::vector<std::string> words;
    split_words(typeset::to_charset(query, typeset::Charset::Ascii), words);
    return words;
}

}  // namespace formulary
