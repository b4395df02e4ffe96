#include <algorithm>

#include "typeset/BoxTraits.h"
#include "typeset/Delimiters.h"
#include "typeset/LayoutEngine.h"
#include "typeset/Spacing.h"

namespace formulary::typeset {

Picture Layout::draw(const Box& box, Style style) const {
    return std::visit(
        [&](const auto& node) -> Picture {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, Glyph>) {
                return text_line(shown_text(node, charset_));
            } else if constexpr (std::is_same_v<T, Bold>) {
                return bold(node, style);
            } else if constexpr (std::is_same_v<T, Space>) {
                return blank(std::max(node.columns, 0));
            } else if constexpr (std::is_same_v<T, Row>) {
                return row(node, style);
            } else if constexpr (std::is_same_v<T, Fraction>) {
                return fraction(node, style);
            } else if constexpr (std::is_same_v<T, Root>) {
                return root(node, style);
            } else if constexpr (std::is_same_v<T, Scripts>) {
                return scripts(node, box, style);
            } else if constexpr (std::is_same_v<T, Accent>) {
                return accent(node, style);
            } else if constexpr (std::is_same_v<T, Delimited>) {
                return delimited(node, style);
            } else if constexpr (std::is_same_v<T, Matrix>) {
                return matrix(node, style);
            } else if constexpr (std::is_same_v<T, Arrow>) {
                return arrow(node, style);
            } else if constexpr (std::is_same_v<T, Stack>) {
                return stacked_labels(*node.base, node.over.get(), node.under.get(), style);
            } else if constexpr (std::is_same_v<T, Framed>) {
                return framed(node, style);
            } else {
                Picture content = draw(*node.content, style);
                return node.keep_height ? blanked(content) : blank(content.width);
            }
        },
        box.node);
}

// ---- Rows: items, their classes and the spaces between them ----

Item Layout::glyph_item(std::string text, Atom atom, int depth) const {
    Item out;
    out.synthetic = true;
    out.picture = text_line(std::move(text));
    out.left = out.right = atom;
    out.depth = depth;
    return out;
}

namespace {

// ∑, ∫ and the like, as opposed to an operator name such as sin or lim.
bool is_large_operator(const Box& box) {
    const Box* base = &box;
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        base = scripts->base.get();
    }
    const Glyph* glyph = std::get_if<Glyph>(&base->node);
    return box.atom == Atom::Op && glyph != nullptr && !glyph->text.empty() &&
           !is_letter(glyph->text.front());
}

bool is_bar(const Box& box) {
    const Glyph* glyph = std::get_if<Glyph>(&box.node);
    return glyph != nullptr && box.atom == Atom::Ord && (glyph->text == "|" || glyph->text == "‖");
}

// A bracket that opens or closes, also with a script on it: the ) of (a + b)².
bool is_bracket(const Box& box) {
    const Scripts* scripts = std::get_if<Scripts>(&box.node);
    const Box& base = scripts != nullptr ? *scripts->base : box;
    const Glyph* glyph = std::get_if<Glyph>(&base.node);
    return glyph != nullptr &&
           (is_bar(base) || ((base.atom == Atom::Open || base.atom == Atom::Close) &&
                             glyph->text != "!" && glyph->text != "?"));
}

// Whether the ASCII drawing of a box starts or ends with a spelled-out name ("alpha",
// "sqrt(2)", "bold(v)"), which must not run into the letters next to it.
bool starts_with_name(const Box& box, bool flat) {
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        return is_ascii_word(*glyph);
    }
    if (const Row* row = std::get_if<Row>(&box.node)) {
        return !row->items.empty() && starts_with_name(row->items.front(), flat);
    }
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        return starts_with_name(*scripts->base, flat);
    }
    return std::holds_alternative<Root>(box.node) || std::holds_alternative<Bold>(box.node) ||
           (flat && std::holds_alternative<Accent>(box.node));
}

bool ends_with_name(const Box& box, bool flat) {
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        return is_ascii_word(*glyph);
    }
    if (const Row* row = std::get_if<Row>(&box.node)) {
        return !row->items.empty() && ends_with_name(row->items.back(), flat);
    }
    return std::holds_alternative<Root>(box.node) || std::holds_alternative<Bold>(box.node) ||
           (flat && std::holds_alternative<Accent>(box.node));
}

}  // namespace

Item Layout::item(const Box& box, Style style, int depth) const {
    Item out;
    out.picture = draw(box, style);
    out.left = out.right = box.atom;
    out.depth = depth;
    out.bar = is_bar(box);
    out.large_operator = is_large_operator(box);
    out.bracket = is_bracket(box);
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        out.slash = glyph->text == "/";
        out.times = glyph->text == "×" || glyph->text == "·" || glyph->text == "⋅";
        out.number = is_digit_glyph(box);
    } else if (const Scripts* power = std::get_if<Scripts>(&box.node)) {
        const Glyph* base = std::get_if<Glyph>(&power->base->node);
        out.power_of_ten = base != nullptr && base->text == "10" && power->sup && !power->sub;
    }
    if (const Delimited* d = std::get_if<Delimited>(&ungrouped(box).node);
        d && out.picture.rows.size() == 1) {
        // Seen from before, \left( ... \right) one row tall is a bracket: sin(x), not sin (x),
        // but ∫ (1 − F) dx. Taller brackets keep the space of an inner formula around them.
        out.delimited = true;
        out.left = d->delimiters.front() != 0 ? Atom::Open : Atom::Inner;
    }
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        const bool limits =
            !style.flat && (box.limits == Limits::Always ||
                            (box.limits == Limits::DisplayOnly && style.level == Level::Display));
        const bool sup = scripts->sup != nullptr;
        const Box* last = sup ? scripts->sup.get() : scripts->sub.get();
        out.open_script = !limits && last != nullptr && !script_chars(*last, sup);
    }
    if (!ascii_) {
        return out;
    }
    const Picture& p = out.picture;
    const std::string& line = p.rows[std::clamp<std::size_t>(p.baseline, 0, p.rows.size() - 1)];
    out.name_first = starts_with_name(box, style.flat);
    out.name_last = ends_with_name(box, style.flat);
    out.letter_first = !line.empty() && is_letter(line.front());
    // What follows the closing bracket of sqrt(2) or bold(v) is set apart as from a word.
    out.letter_last =
        !line.empty() && (is_letter(line.back()) || (out.name_last && line.back() == ')'));
    return out;
}

// Whether a neighbour of an inline fraction multiplies it: an ordinary atom, a bracket or an
// operator name after it, or an ordinary atom or closing bracket before it. Then a/b c reads
// as a/(bc), and the fraction needs brackets of its own: (a/b)c.
namespace {

bool multiplies_before(const Box& box) {
    return !std::holds_alternative<Space>(box.node) &&
           (box.atom == Atom::Ord || box.atom == Atom::Close || box.atom == Atom::Inner);
}

bool multiplies_after(const Box& box) {
    return !std::holds_alternative<Space>(box.node) &&
           (box.atom == Atom::Ord || box.atom == Atom::Open || box.atom == Atom::Inner ||
            box.atom == Atom::Op);
}

// The parts of a value, as in 6.626 070 15 × 10⁻³⁴ J Hz⁻¹: numbers, powers of ten and
// units. `Side` says which end of the box must be one.
enum class Side { First, Last };

bool value_at(const Box& box, Side side) {
    if (const Glyph* glyph = std::get_if<Glyph>(&box.node)) {
        return is_digit_glyph(box) ||
               (glyph->font == MathFont::Upright && !glyph->text.empty() &&
                is_letter(side == Side::First ? glyph->text.front() : glyph->text.back()));
    }
    if (const Scripts* scripts = std::get_if<Scripts>(&box.node)) {
        return value_at(*scripts->base, side);
    }
    const Row* row = std::get_if<Row>(&box.node);
    return row != nullptr && !row->items.empty() &&
           value_at(side == Side::First ? row->items.front() : row->items.back(), side);
}

}  // namespace

// \left ... \right joins the row as its brackets and parts, so that a line can break inside;
// the brackets keep the height of all the parts, and a script goes on the closing bracket.
bool Layout::splice_delimited(const Box& box, Style style, int depth,
                              std::vector<Item>& out) const {
    const Box* inner = &ungrouped(box);
    const Scripts* scripts = std::get_if<Scripts>(&inner->node);
    if (scripts != nullptr) {
        inner = &ungrouped(*scripts->base);
    }
    const Delimited* d = std::get_if<Delimited>(&inner->node);
    if (d == nullptr) {
        return false;
    }
    const std::size_t first = out.size();
    std::vector<std::size_t> brackets;
    const auto bracket = [&](Atom atom) {
        brackets.push_back(out.size());
        out.push_back(glyph_item("", atom, depth));
        out.back().synthetic = false;
        out.back().bracket = true;
    };
    for (std::size_t i = 0; i < d->parts.size(); ++i) {
        bracket(i == 0 ? Atom::Open : Atom::Rel);
        const Row* part = std::get_if<Row>(&d->parts[i].node);
        if (part != nullptr && part->style == StyleChange::None) {
            collect(*part, style, depth, out);
        } else {
            out.push_back(item(d->parts[i], style, depth));
        }
    }
    bracket(Atom::Close);
    int above = 0;
    int below = 0;
    for (std::size_t i = first; i < out.size(); ++i) {
        const Picture& p = out[i].picture;
        above = std::max(above, p.baseline);
        below = std::max(below, static_cast<int>(p.rows.size()) - 1 - p.baseline);
    }
    // Outside, a tall bracket keeps the space of an inner formula; one row tall it hugs a
    // function name, as (x) does.
    if (above + below > 0) {
        out[brackets.front()].left = Atom::Inner;
        out[brackets.back()].right = Atom::Inner;
    } else {
        out[brackets.front()].delimited = true;
    }
    for (std::size_t b = 0; b < brackets.size(); ++b) {
        Picture glyph = column(tall_delimiter(d->delimiters[std::min(b, d->delimiters.size() - 1)],
                                              above + below + 1, above, charset_),
                               above);
        if (b + 1 == brackets.size() && scripts != nullptr) {
            glyph = attach(std::move(glyph), script_picture(scripts->sup.get(), true),
                           script_picture(scripts->sub.get(), false));
        }
        out[brackets[b]].picture = std::move(glyph);
    }
    return true;
}

void Layout::collect(const Row& row, Style style, int depth, std::vector<Item>& out) const {
    for (std::size_t k = 0; k < row.items.size(); ++k) {
        collect_one(row.items[k], k > 0 ? &row.items[k - 1] : nullptr,
                    k + 1 < row.items.size() ? &row.items[k + 1] : nullptr, style, depth, out);
    }
}

void Layout::collect_one(const Box& child, const Box* before, const Box* after, Style style,
                         int depth, std::vector<Item>& out) const {
    if (const Space* space = std::get_if<Space>(&child.node)) {
        Item gap;
        gap.picture = blank(std::max(space->columns, 0));
        gap.space = true;
        gap.tight = space->columns < 0;
        // On one line, a space inside a value (96 485.332 12, J Hz⁻¹, 9.81 m) is one that no
        // line break may take.
        if (joins(style) && space->columns == 1 && before && after &&
            value_at(*before, Side::Last) && value_at(*after, Side::First)) {
            gap.picture = text_line(std::string(kNoBreakSpace));
        }
        out.push_back(std::move(gap));
    } else if (style.splice_brackets && splice_delimited(child, style, depth, out)) {
        return;
    } else if (const Root* root = std::get_if<Root>(&child.node);
               root && style.splice_brackets && style.level == Level::Text && !root->index) {
        // Written inline to be broken, a square root is a bracket: √(1 + √(1 + x)).
        out.push_back(glyph_item(std::string(pick("√(", "sqrt(")), Atom::Open, depth));
        out.back().synthetic = false;
        out.back().bracket = true;
        if (const Row* radicand = std::get_if<Row>(&root->radicand->node);
            radicand && radicand->style == StyleChange::None) {
            collect(*radicand, style, depth, out);
        } else {
            collect_one(*root->radicand, nullptr, nullptr, style, depth, out);
        }
        out.push_back(glyph_item(")", Atom::Close, depth));
        out.back().synthetic = false;
        out.back().bracket = true;
    } else if (const Fraction* f = std::get_if<Fraction>(&child.node);
               f && f->bar && f->left == 0 && f->right == 0 && !stacked(*f, style)) {
        const bool multiplied =
            (before && multiplies_before(*before)) || (after && multiplies_after(*after));
        splice_fraction(*f, style, depth, out, multiplied);
    } else {
        out.push_back(item(child, style, depth));
    }
}

// An inline fraction joins the row as (a + b)/c, so that a long one can be broken.
void Layout::splice_fraction(const Fraction& fraction, Style style, int depth,
                             std::vector<Item>& out, bool multiplied) const {
    const std::size_t first = out.size();
    if (multiplied) {
        out.push_back(glyph_item("(", Atom::Open, depth + 1));
        ++depth;
    }
    splice_part(*fraction.numerator, style, depth, out, false);
    out.push_back(glyph_item("/", Atom::Ord, depth + 1));
    out.back().slash = true;
    splice_part(*fraction.denominator, style, depth, out, true);
    if (multiplied) {
        out.push_back(glyph_item(")", Atom::Close, depth));
    }
    out[first].left = Atom::Inner;
    out[first].spliced = true;
    out.back().right = Atom::Inner;
    out.back().spliced = true;
}

// A product in a denominator is bracketed: m/(2π), never m/2π, which reads as (m/2)π. A
// differential is one factor: dy/dx, ∂B/∂t.
namespace {

bool product_of_factors(const Box& part) {
    const Row* row = std::get_if<Row>(&part.node);
    if (row == nullptr || row->items.size() < 2) {
        return false;
    }
    const auto digit = [](const Box& item) {
        const Glyph* glyph = std::get_if<Glyph>(&item.node);
        return is_digit_glyph(item) || (glyph != nullptr && glyph->text == ".");
    };
    if (std::all_of(row->items.begin(), row->items.end(), digit)) {
        return false;  // a number of several digits: π⁴/90
    }
    if (row->items.size() == 2) {
        const Glyph* first = std::get_if<Glyph>(&row->items[0].node);
        if (first != nullptr && (first->text == "∂" || first->text == "d") &&
            atomic(row->items[1])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Layout::splice_part(const Box& part, Style style, int depth, std::vector<Item>& out,
                         bool denominator) const {
    const bool brackets = !atomic(part) || (denominator && product_of_factors(part));
    if (brackets) {
        out.push_back(glyph_item("(", Atom::Open, depth + 1));
    }
    const Row* row = std::get_if<Row>(&part.node);
    if (row != nullptr && row->style == StyleChange::None && part.atom == Atom::Ord) {
        collect(*row, style, depth + 1, out);
    } else {
        out.push_back(item(part, style, depth + 1));
    }
    if (brackets) {
        out.push_back(glyph_item(")", Atom::Close, depth + 1));
    }
}

std::vector<Item> Layout::row_items(const Row& row, Style style, bool after_ord) const {
    std::vector<Item> items;
    items.reserve(row.items.size());
    collect(row, style, 0, items);
    classify(items, after_ord, style);
    return items;
}

void Layout::classify(std::vector<Item>& items, bool after_ord, Style style) const {
    // TeX's rule: a binary operator with nothing to combine on its left is unary (−x), and
    // one with nothing on its right is ordinary.
    // A bar | opens where an operand would start and closes an open one elsewhere, so that
    // |sin θ| spaces like (sin θ).
    Item* previous = nullptr;
    bool previous_ord = after_ord;
    int open_bars = 0;
    for (Item& current : items) {
        if (current.space) {
            if (current.picture.width >= 2) {  // after \quad a new relation starts: −π < x
                previous = nullptr;
                previous_ord = false;
            }
            continue;
        }
        // Whether an operand starts here: nothing before it, or an operator, a relation, an
        // opening bracket or a comma.
        const bool operand_starts =
            previous == nullptr ? !previous_ord
                                : (previous->right == Atom::Bin || previous->right == Atom::Op ||
                                   previous->right == Atom::Rel || previous->right == Atom::Open ||
                                   previous->right == Atom::Punct);
        if (current.bar) {
            const bool closes = open_bars > 0 && !operand_starts;
            current.left = current.right = closes ? Atom::Close : Atom::Open;
            open_bars += closes ? -1 : 1;
        }
        if (current.left == Atom::Bin) {
            const bool unary = operand_starts;
            if (unary) {
                current.left = current.right = Atom::Ord;
                current.sign = true;
            }
        }
        if (previous != nullptr && previous->right == Atom::Bin &&
            (current.left == Atom::Rel || current.left == Atom::Close ||
             current.left == Atom::Punct)) {
            previous->left = previous->right = Atom::Ord;
        }
        previous = &current;
    }
    if (previous != nullptr && previous->right == Atom::Bin) {
        previous->left = previous->right = Atom::Ord;
    }
    glue_powers_of_ten(items, style);
}

// A value and its power of ten are one: 6.022 × 10²³ never breaks at its ×, and on one line
// its spaces are ones that no break may take.
void Layout::glue_powers_of_ten(std::vector<Item>& items, Style style) const {
    for (std::size_t i = 1; i + 1 < items.size(); ++i) {
        if (items[i].times && items[i - 1].number && items[i + 1].power_of_ten) {
            const std::string space(joins(style) ? kNoBreakSpace : " ");
            items[i].picture = text_line(concat({space, pick("×", "x"), space}));
            items[i].left = items[i].right = Atom::Ord;
        }
    }
}

std::vector<int> Layout::gaps(const std::vector<Item>& items, Style style) const {
    std::vector<int> out(items.size(), 0);
    const bool script = style.level == Level::Script;
    for (std::size_t i = 1; i < items.size(); ++i) {
        const Item& a = items[i - 1];
        const Item& b = items[i];
        if (a.tight && i >= 2 && !b.space && !items[i - 2].space &&
            (b.picture.rows.size() > 1 || items[i - 2].picture.rows.size() > 1)) {
            // \! draws its neighbours together, but never so close that their limits run
            // into each other: ∫∫ with 2π and π over them.
            out[i] = std::max(auto_space(items[i - 2].right, b.left, script), 1);
            continue;
        }
        if (a.space || b.space) {
            continue;  // explicit space replaces the automatic one
        }
        int gap = auto_space(a.right, b.left, script);
        // −1/2 as one number; a stacked fraction keeps its space, or the bar joins the sign.
        if ((a.sign && b.spliced && b.left == Atom::Inner) ||
            (b.sign && a.spliced && a.right == Atom::Inner)) {
            gap = 0;
        }
        if (a.spliced && a.right == Atom::Inner && b.left == Atom::Punct) {
            gap = 0;  // "m/(2π), x", not "m/(2π) , x"
        }
        if (gap == 0 && a.letter_last && b.letter_first && (a.name_last || b.name_first)) {
            gap = 1;  // "alpha x", not "alphax"
        }
        if (gap == 0 && a.open_script && !b.slash &&
            (b.left == Atom::Ord || b.left == Atom::Op || b.left == Atom::Open ||
             b.left == Atom::Inner)) {
            gap = 1;  // "x^q y" and "t_y x", not "x^qy"
        }
        if (a.sign && b.picture.rows.size() == 1 &&
            (b.left == Atom::Ord || b.left == Atom::Op || b.left == Atom::Open)) {
            gap = 0;  // a sign sits on what it signs: −sin θ
        }
        // \left( ... \right) hugs a function name or a factor before it, as a bracket does,
        // but keeps apart from a bracket, a large operator or another \left ... \right.
        if (b.delimited && (a.right == Atom::Close || a.right == Atom::Inner || a.large_operator)) {
            gap = auto_space(Atom::Inner, Atom::Inner, script);
        }
        out[i] = gap;
    }
    return out;
}

Picture Layout::join(const std::vector<Item>& items, const std::vector<int>& gaps, std::size_t from,
                     std::size_t to) const {
    std::vector<Picture> parts;
    std::vector<int> spaces;
    parts.reserve(to - from);
    spaces.reserve(to - from);
    for (std::size_t i = from; i < to; ++i) {
        parts.push_back(items[i].picture);
        spaces.push_back(i == from ? 0 : gaps[i]);
    }
    return beside(parts, spaces);
}

Picture Layout::row(const Row& row, Style style, bool after_ord) const {
    switch (row.style) {
        case StyleChange::Display:
            style.level = Level::Display;
            break;
        case StyleChange::Text:
            style.level = Level::Text;
            break;
        case StyleChange::Script:
            style.level = Level::Script;
            break;
        case StyleChange::None:
            break;
    }
    const std::vector<Item> items = row_items(row, style, after_ord);
    Picture out = join(items, gaps(items, style), 0, items.size());
    if (after_ord && !items.empty() && !items[0].space) {
        const int lead = auto_space(Atom::Ord, items[0].left, style.level == Level::Script);
        if (lead > 0) {
            out = beside({blank(lead), std::move(out)});
        }
    }
    return out;
}

Picture layout_box(const Box& box, Style style, Charset charset) {
    return Layout(charset).draw(box, style);
}

Picture layout_lines(const Box& box, Style style, Charset charset, int max_width) {
    return Layout(charset).lines(box, style, max_width);
}

}  // namespace formulary::typeset
