#include "typeset/Canvas.h"

#include <algorithm>

#include "typeset/TextWidth.h"

namespace formulary::typeset {

std::string repeat(std::string_view cell, int times) {
    std::string out;
    out.reserve(cell.size() * std::max(times, 0));
    for (int i = 0; i < times; ++i) {
        out += cell;
    }
    return out;
}

std::string concat(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    std::string out;
    out.reserve(size);
    for (const std::string_view part : parts) {
        out += part;
    }
    return out;
}

Picture text_line(std::string text) {
    const int width = display_width(text);
    return Picture{{std::move(text)}, 0, width};
}

Picture blank(int width, int height, int baseline) {
    width = std::max(width, 0);
    return Picture{std::vector<std::string>(std::max(height, 1), std::string(width, ' ')), baseline,
                   width};
}

Picture column(std::vector<std::string> cells, int baseline) {
    int width = 0;
    for (const std::string& cell : cells) {
        width = std::max(width, display_width(cell));
    }
    for (std::string& cell : cells) {
        cell.append(width - display_width(cell), ' ');
    }
    if (cells.empty()) {
        cells.emplace_back();
    }
    return Picture{std::move(cells), baseline, width};
}

Picture beside(const std::vector<Picture>& parts, const std::vector<int>& gaps) {
    // Rows are numbered from the baseline: part i covers [-baseline_i, height_i - baseline_i).
    int top = 0;
    int bottom = 1;
    int width = 0;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Picture& part = parts[i];
        top = std::min(top, -part.baseline);
        bottom = std::max(bottom, static_cast<int>(part.rows.size()) - part.baseline);
        width += part.width + (i < gaps.size() ? gaps[i] : 0);
        bytes += part.rows.empty() ? 0 : part.rows.front().size() + 4;
    }
    Picture out{std::vector<std::string>(bottom - top), -top, width};
    for (int row = top; row < bottom; ++row) {
        std::string& line = out.rows[row - top];
        line.reserve(bytes + width);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const Picture& part = parts[i];
            line.append(i < gaps.size() ? gaps[i] : 0, ' ');
            const int local = row + part.baseline;
            if (local >= 0 && local < static_cast<int>(part.rows.size())) {
                line += part.rows[local];
            } else {
                line.append(part.width, ' ');
            }
        }
    }
    return out;
}

Picture beside(const std::vector<Picture>& parts) {
    return beside(parts, {});
}

void widen(Picture& picture, int width, Align align) {
    if (width <= picture.width) {
        return;
    }
    const int extra = width - picture.width;
    const int left = align == Align::Left ? 0 : align == Align::Right ? extra : extra / 2;
    for (std::string& row : picture.rows) {
        row.insert(0, left, ' ');
        row.append(extra - left, ' ');
    }
    picture.width = width;
}

Picture stack(const std::vector<Picture>& parts, std::size_t baseline_part, Align align) {
    int width = 0;
    for (const Picture& part : parts) {
        width = std::max(width, part.width);
    }
    Picture out{{}, 0, width};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        Picture part = parts[i];
        widen(part, width, align);
        if (i == baseline_part) {
            out.baseline = static_cast<int>(out.rows.size()) + part.baseline;
        }
        for (std::string& row : part.rows) {
            out.rows.push_back(std::move(row));
        }
    }
    if (out.rows.empty()) {
        out.rows.emplace_back();
    }
    return out;
}

Picture blanked(const Picture& picture) {
    Picture out = blank(picture.width, static_cast<int>(picture.rows.size()), picture.baseline);
    return out;
}

}  // namespace formulary::typeset
