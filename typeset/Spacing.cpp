#include "typeset/Spacing.h"

namespace formulary::typeset {
namespace {

// TeX's table of spaces between atoms (The TeXbook, chapter 18), with its thin, medium and
// thick spaces all one column: 0 none, 1 one column, 2 one column except in script style.
// A comma after a fraction or bracket sits tight, as in text. Pairs that TeX never meets (a binary
// operator next to a relation, say, which the parser has made ordinary by then) get no space.
constexpr int kSpaces[8][8] = {
    // The atom on the left picks the row, the atom on the right the column, in this order.
    /* Ord   */ {0, 1, 2, 2, 0, 0, 0, 2},
    /* Op    */ {1, 1, 0, 2, 0, 0, 0, 2},
    /* Bin   */ {2, 2, 2, 0, 2, 0, 0, 2},
    /* Rel   */ {2, 2, 0, 0, 2, 0, 0, 2},
    /* Open  */ {0, 0, 0, 0, 0, 0, 0, 0},
    /* Close */ {0, 1, 2, 2, 0, 0, 0, 2},
    /* Punct */ {2, 2, 0, 2, 2, 2, 2, 2},
    /* Inner */ {2, 1, 2, 2, 2, 0, 0, 2},
};

}  // namespace

int auto_space(Atom left, Atom right, bool script) {
    const int entry = kSpaces[static_cast<int>(left)][static_cast<int>(right)];
    return entry == 2 ? (script ? 0 : 1) : entry;
}

}  // namespace formulary::typeset
