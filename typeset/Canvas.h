#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "typeset/Formula.h"

// Building pictures out of pictures. A picture's baseline may lie outside its rows: a
// superscript is a picture whose rows all sit above the baseline of the row it joins.
namespace formulary::typeset {

enum class Align { Left, Center, Right };

Picture text_line(std::string text);
Picture blank(int width, int height = 1, int baseline = 0);

// A column of cells from top to bottom, one cell per row.
Picture column(std::vector<std::string> cells, int baseline);

// Pictures side by side, their baselines on one row; gaps[i] blank columns go before part i.
// The result always holds its baseline row.
Picture beside(const std::vector<Picture>& parts, const std::vector<int>& gaps);
Picture beside(const std::vector<Picture>& parts);

// Pictures one under the other, each aligned within the widest; the result's baseline is
// that of part `baseline_part`.
Picture stack(const std::vector<Picture>& parts, std::size_t baseline_part,
              Align align = Align::Center);

// Pads every row to `width` columns (never narrower than the picture).
void widen(Picture& picture, int width, Align align);

// Blank space of the picture's size, keeping its baseline.
Picture blanked(const Picture& picture);

std::string repeat(std::string_view cell, int times);

// Strings joined; also keeps g++ from a false -Wrestrict alarm on "x" + std::string.
std::string concat(std::initializer_list<std::string_view> parts);

}  // namespace formulary::typeset
