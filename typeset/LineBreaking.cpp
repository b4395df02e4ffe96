#include <algorithm>
#include <optional>

#include "typeset/LayoutEngine.h"

namespace formulary::typeset {
namespace {

// How deep inside brackets each item stands: the brackets of inline fractions, which their
// splice counted already, and every other bracket of the row, bars and \left ... \right
// included. A line breaks at the shallowest level it can: cos α cos β ⏎ − sin α sin β, never
// cos(α ⏎ + β). Levels count in steps of two: a multiplication sign stands half a level
// deeper than the terms around it, so that 0.76 × 34.97 ⏎ + 0.24 × 36.97 is broken between
// its terms rather than inside a product.
std::vector<int> bracket_levels(const std::vector<Item>& items) {
    std::vector<int> level(items.size());
    int open = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const bool counted = item.bracket && !item.synthetic && !item.space;
        if (counted && item.left == Atom::Close) {
            open = std::max(open - 1, 0);
        }
        level[i] = 2 * (item.depth + open) + (item.times ? 1 : 0);
        if (counted && item.right == Atom::Open) {
            ++open;
        }
    }
    return level;
}

constexpr int kBetweenFactors = 1000;

struct Line {
    std::size_t from, to;
    int indent;
    int width;  // the indent included
};

struct Candidate {
    std::size_t at;        // the item that starts the next line
    int level;             // how deep inside brackets
    int width;             // of the line before it
    bool separator;        // after a \quad or \qquad outside brackets
    bool product = false;  // between two factors, a last resort
};

// Where a full line breaks: at its last separator if it has one; otherwise at the
// shallowest break, the latest of those, preferring breaks that leave the line at least a
// third full (a line of "f(x)" alone helps no one).
const Candidate& choose_break(const std::vector<Candidate>& candidates, int room) {
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (it->separator) {
            return *it;
        }
    }
    // In order: an operator leaving the line a third full, then one however short the line
    // (a product broken apart reads worse than a short line), then the same between factors.
    // A multiplication sign yields to a term's sign only where both leave the line a third
    // full: W = −1 mol ⏎ × 8.314 J mol⁻¹ K⁻¹, not W ⏎ = −1 mol × 8.314 J mol⁻¹ K⁻¹.
    const Candidate* best = nullptr;
    for (const bool product : {false, true}) {
        for (const bool full : {true, false}) {
            const auto rank = [full](const Candidate& c) { return full ? c.level : c.level / 2; };
            for (const Candidate& c : candidates) {
                if (c.product != product || (full && 3 * c.width < room) ||
                    (best && rank(c) > rank(*best))) {
                    continue;
                }
                best = &c;
            }
            if (best != nullptr) {
                return *best;
            }
        }
    }
    return candidates.back();
}

// Where a row's items break into lines no wider than `max_width`, where breaks allow.
// `deepest` is raised to the bracket level of the deepest break taken.
std::vector<Line> plan(const std::vector<Item>& items, const std::vector<int>& gap,
                       const std::vector<int>& level, int max_width, int indent_limit,
                       int& deepest) {
    const std::size_t n = items.size();
    const auto is_operator = [&](std::size_t i) {
        return !items[i].space && (items[i].left == Atom::Rel || items[i].left == Atom::Bin);
    };
    // A break goes before a relation or an operator (not inside :=), or after a comma.
    const auto breakable = [&](std::size_t i) {
        std::size_t before = i;
        while (before > 0 && items[before - 1].space) {
            --before;
        }
        if (before == 0 || items[i].space) {
            return false;
        }
        const Item& previous = items[before - 1];
        return (is_operator(i) && !(previous.right == Atom::Rel || previous.right == Atom::Bin)) ||
               previous.right == Atom::Punct;
    };
    // A fraction written inline breaks after its slash, before a bracketed denominator, as
    // readily as beside the fraction: (6.626 × 10⁻³⁴ J s)/ ⏎ (9.109 × 10⁻³¹ kg × c), never
    // (cos 2nx)/(4n² − ⏎ 1). The brackets a splice wrote stand a level deeper than the
    // fraction; typed ones are counted at its level already.
    const auto after_slash = [&](std::size_t i) -> std::optional<int> {
        if (!items[i - 1].slash || items[i].left != Atom::Open) {
            return std::nullopt;
        }
        return items[i].synthetic ? std::max(level[i] - 2, 0) : level[i];
    };
    // A line with no operator to break at may break, outside all brackets, at the space
    // between two factors: ∑ (n!/(k₁!⋯kₘ!)) x₁^(k₁) ⏎ ⋯xₘ^(kₘ).
    const auto between_factors = [&](std::size_t i) {
        const Item& before = items[i - 1];
        const Item& after = items[i];
        return level[i] == 0 && gap[i] > 0 && !before.space && !after.space &&
               (before.right == Atom::Ord || before.right == Atom::Close ||
                before.right == Atom::Inner) &&
               (after.left == Atom::Ord || after.left == Atom::Op || after.left == Atom::Open ||
                after.left == Atom::Inner);
    };
    // Outside all brackets, a \quad separates relations (a = b, \quad c = d) and a \qquad
    // sets a condition apart (\qquad x > 0): a line that must break breaks there first, and
    // what follows starts a line of its own, whole where it fits.
    const auto space_before = [&](std::size_t i) {
        return i > 0 && items[i - 1].space && level[i - 1] == 0 && !items[i].space
                   ? items[i - 1].picture.width
                   : 0;
    };
    constexpr int kConditionIndent = 4;

    std::vector<Line> lines;
    std::size_t from = 0;
    int indent = 0;
    int relation_column = -1;  // where the current relation's first relation sign starts
    int segment_indent = 0;    // the indent of the line the current relation started on
    bool segment_start = true;
    while (from < n) {
        const int room = max_width - indent;
        std::vector<Candidate> candidates;
        int width = 0;
        std::size_t end = n;
        int depth_of_break = 0;
        for (std::size_t i = from; i < n; ++i) {
            const int add = (i == from ? 0 : gap[i]) + items[i].picture.width;
            if (i > from) {
                if (space_before(i) >= 2) {
                    candidates.push_back({i, 0, width, true});
                } else if (breakable(i)) {
                    candidates.push_back({i, level[i], width, false});
                } else if (const auto slash_level = after_slash(i)) {
                    candidates.push_back({i, *slash_level, width, false});
                } else if (between_factors(i)) {
                    candidates.push_back({i, 0, width, false, true});
                }
            }
            if (segment_start && relation_column < 0 && i > from && items[i].left == Atom::Rel &&
                level[i] == 0) {
                relation_column = indent + width + gap[i];
            }
            // Space at the end of a line is dropped, so only what is drawn can overflow it.
            if (i > from && !items[i].space && width + add > room && !candidates.empty()) {
                const Candidate& chosen = choose_break(candidates, room);
                end = chosen.at;
                // A break between factors counts as deeper than any bracket, so that a
                // smaller indent that needs none is preferred.
                depth_of_break = chosen.product ? kBetweenFactors : chosen.level;
                break;
            }
            width += add;
        }
        std::size_t last = end;
        while (last > from && items[last - 1].space) {
            --last;
        }
        int line_width = indent;
        for (std::size_t k = from; k < last; ++k) {
            line_width += (k == from ? 0 : gap[k]) + items[k].picture.width;
        }
        lines.push_back({from, last, indent, line_width});
        if (end >= n) {
            break;
        }
        deepest = std::max(deepest, depth_of_break);
        const int separator = space_before(end);
        from = end;
        if (separator >= 4) {  // a condition
            indent = segment_indent = std::min(kConditionIndent, max_width / 4);
            relation_column = -1;
            segment_start = true;
        } else if (separator >= 2) {  // the next relation
            indent = segment_indent = 0;
            relation_column = -1;
            segment_start = true;
        } else {
            const int base = relation_column >= 0 ? relation_column : segment_indent;
            indent = items[from].left == Atom::Rel ? base : base + 2;
            if (indent > max_width / 2) {
                indent = std::min(2, max_width / 4);
            }
            indent = std::max(std::min(indent, indent_limit), 0);
            segment_start = false;
        }
    }

    return lines;
}

}  // namespace

Picture Layout::lines(const Box& whole, Style style, int max_width) const {
    style.splice_brackets = true;
    const Box* inner = &whole;  // a group of one, such as {\begin{aligned} ... \end{aligned}}
    while (const Row* group = std::get_if<Row>(&inner->node)) {
        if (group->items.size() != 1 || group->style != StyleChange::None) {
            break;
        }
        inner = &group->items[0];
    }
    const Box& box = *inner;
    // What is broken, drawn once for all the indents tried: the rows of an aligned formula,
    // each on its own; the values and conditions of cases, each condition indented under its
    // value and all within the brace; else the formula as one row.
    struct Part {
        std::vector<Item> items;
        int indent;
    };
    std::vector<Part> parts;
    const Matrix* grid = std::get_if<Matrix>(&box.node);
    const bool aligned = grid != nullptr && grid->pairs && grid->left == 0 && grid->right == 0;
    const bool cases = grid != nullptr && !grid->pairs && (grid->left != 0 || grid->right != 0);
    if (aligned) {
        for (const auto& cells : grid->rows) {
            std::vector<Item> items;
            for (const Box& cell : cells) {
                for (Item& part : cell_items(cell, style)) {
                    items.push_back(std::move(part));
                }
            }
            classify(items, false, style);
            parts.push_back({std::move(items), 0});
        }
    } else if (cases) {
        for (const auto& cells : grid->rows) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                std::vector<Item> items = cell_items(cells[c], style);
                classify(items, false, style);
                parts.push_back({std::move(items), c == 0 ? 0 : 2});
            }
        }
    } else {
        const Row* top = std::get_if<Row>(&box.node);
        std::vector<Item> items = top != nullptr && top->style == StyleChange::None
                                      ? row_items(*top, style, false)
                                      : cell_items(box, style);
        if (top == nullptr || top->style != StyleChange::None) {
            classify(items, false, style);
        }
        parts.push_back({std::move(items), 0});
    }
    const int room = cases ? max_width - 2 : max_width;
    std::vector<std::vector<int>> gap;
    std::vector<std::vector<int>> level;
    for (const Part& part : parts) {
        gap.push_back(gaps(part.items, style));
        level.push_back(bracket_levels(part.items));
    }
    // Of the indents that fit, the largest, unless a smaller one keeps brackets whole that it
    // breaks: a smaller indent leaves more room on the continued lines. If none fits, the
    // narrowest.
    struct Try {
        std::vector<std::vector<Line>> lines;  // per part
        int width = 0;
        int deepest = 0;
    };
    std::optional<Try> chosen;
    for (const int indent_limit : {max_width, 4, 2, 0}) {
        Try attempt;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            attempt.lines.push_back(plan(parts[p].items, gap[p], level[p], room - parts[p].indent,
                                         indent_limit, attempt.deepest));
            for (const Line& line : attempt.lines.back()) {
                attempt.width = std::max(attempt.width, parts[p].indent + line.width);
            }
        }
        const bool fits = attempt.width <= room;
        const bool chosen_fits = chosen && chosen->width <= room;
        if (!chosen || (fits && (!chosen_fits || attempt.deepest < chosen->deepest)) ||
            (!fits && !chosen_fits && attempt.width < chosen->width)) {
            chosen = std::move(attempt);
        }
        if (chosen->width <= room && chosen->deepest == 0) {
            break;  // no smaller indent can do better
        }
    }
    std::vector<Picture> pictures;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        for (const Line& line : chosen->lines[p]) {
            Picture picture = join(parts[p].items, gap[p], line.from, line.to);
            const int indent = parts[p].indent + line.indent;
            pictures.push_back(indent > 0 ? beside({blank(indent), std::move(picture)})
                                          : std::move(picture));
        }
    }
    Picture picture = with_blank_rows(std::move(pictures));
    if (cases) {
        picture.baseline = (static_cast<int>(picture.rows.size()) - 1) / 2;
        picture = bracketed(std::move(picture), grid->left, grid->right, true);
    }
    return picture;
}

// The items of one cell of a grid.
std::vector<Item> Layout::cell_items(const Box& cell, Style style) const {
    std::vector<Item> items;
    if (const Row* row = std::get_if<Row>(&cell.node); row && row->style == StyleChange::None) {
        collect(*row, style, 0, items);
    } else {
        collect_one(cell, nullptr, nullptr, style, 0, items);
    }
    return items;
}

// Lines stacked; a blank row keeps fractions of two lines apart.
Picture Layout::with_blank_rows(std::vector<Picture> pictures) const {
    const bool tall = std::any_of(pictures.begin(), pictures.end(),
                                  [](const Picture& p) { return p.rows.size() > 1; });
    if (tall && pictures.size() > 1) {
        std::vector<Picture> spaced;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (i > 0) {
                spaced.push_back(blank(0));
            }
            spaced.push_back(std::move(pictures[i]));
        }
        pictures = std::move(spaced);
    }
    return stack(pictures, 0, Align::Left);
}

}  // namespace formulary::typeset
