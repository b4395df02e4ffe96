// Fuzzes the formula layouts with arbitrary bytes. Built only with clang, from the repository
// root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//       typeset/fuzz/formula_fuzz.cpp typeset/*.cpp -o formula_fuzz
//   ./formula_fuzz -max_total_time=60
// Any crash, sanitizer report or broken picture (rows of unequal width, non-ASCII output
// for Charset::Ascii) aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "typeset/Formula.h"

namespace {

using namespace formulary::typeset;

void check(const Picture& picture, Charset charset) {
    if (picture.rows.empty() || picture.baseline < 0 ||
        picture.baseline >= static_cast<int>(picture.rows.size())) {
        std::abort();
    }
    for (const auto& row : picture.rows) {
        if (display_width(row) != picture.width) {
            std::abort();
        }
        for (const char c : row) {
            if (charset == Charset::Ascii && static_cast<unsigned char>(c) >= 0x80) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const int width = size > 0 ? data[0] % 50 : 0;
    for (const Charset charset : {Charset::Unicode, Charset::Ascii}) {
        check(layout_formula(input, charset, width), charset);
        const std::string line = inline_formula(input, charset);
        for (const auto& wrapped : wrap_text(input, width, charset)) {
            if (display_width(wrapped) > width && width > 2) {
                std::abort();
            }
        }
        if (charset == Charset::Ascii) {
            for (const char c : line) {
                if (static_cast<unsigned char>(c) >= 0x80) {
                    std::abort();
                }
            }
        }
    }
    return 0;
}
