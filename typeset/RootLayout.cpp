#include "typeset/BoxTraits.h"
#include "typeset/LayoutEngine.h"

namespace formulary::typeset {

Picture Layout::root(const Root& r, Style style) const {
    Picture radicand = draw(*r.radicand, style);
    const bool has_index = r.index && !is_empty(*r.index);
    const bool drawn = !style.flat && style.level != Level::Script;
    if (ascii_) {  // sqrt(x), and other roots as powers: x^(1/3)
        if (!has_index) {
            return beside({text_line("sqrt"), bracketed(std::move(radicand), '(', ')', drawn)});
        }
        Picture base = atomic(*r.radicand) ? std::move(radicand)
                                           : bracketed(std::move(radicand), '(', ')', drawn);
        Picture index = draw(*r.index, Style{Level::Script, true});
        Picture exponent = simple_script(*r.index)
                               ? beside({text_line("1/"), std::move(index)})
                               : beside({text_line("1/("), std::move(index), text_line(")")});
        return attach(std::move(base), ScriptPicture{std::move(exponent), false, false},
                      std::nullopt);
    }
    std::string index_text;
    const bool plain_index = has_index && plain_text(*r.index, index_text);
    const bool cube = plain_index && index_text == "3";
    const bool fourth = plain_index && index_text == "4";
    std::optional<ScriptPicture> index;
    if (has_index && !cube && !fourth) {
        index = script_picture(r.index.get(), true);
    }
    const std::string sign = cube ? "∛" : fourth ? "∜" : "√";
    if (!drawn) {
        Picture body = bare_radicand(*r.radicand) ? std::move(radicand)
                                                  : bracketed(std::move(radicand), '(', ')', false);
        Picture before = attach(blank(0), std::move(index), std::nullopt);
        return beside({std::move(before), text_line(sign), std::move(body)});
    }
    const int height = static_cast<int>(radicand.rows.size());
    const int width = radicand.width;
    Picture out;
    if (height == 1) {
        out.rows = {concat({" ", repeat("_", width)}), concat({sign, radicand.rows[0]})};
        out.baseline = 1;
        out.width = width + 1;
        if (!index) {
            return out;
        }
    } else {
        out.rows.push_back(concat({" ┌", repeat("─", width)}));
        for (int i = 0; i < height; ++i) {
            out.rows.push_back(concat({i == height - 1 ? "╲│" : " │", radicand.rows[i]}));
        }
        out.baseline = radicand.baseline + 1;
        out.width = width + 2;
        if (cube || fourth) {
            index = ScriptPicture{text_line(cube ? "³" : "⁴"), true, true};
        }
        if (!index) {
            return out;
        }
    }
    // The index sits in the crook of the sign: beside its foot when written in superscript
    // characters, just above it otherwise.
    const int foot = height == 1 ? 1 : height;
    const int bottom = index->chars ? foot : foot - 1;
    Picture& picture = index->picture;
    picture.baseline = static_cast<int>(picture.rows.size()) - 1 - (bottom - out.baseline);
    return beside({std::move(picture), std::move(out)});
}

}  // namespace formulary::typeset
