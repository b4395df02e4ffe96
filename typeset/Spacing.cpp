#include "typeset/Spacing.h"

namespace formulary::typeset {

int auto_space(Atom left, Atom right, bool script) {
    const int loose = script ? 0 : 1;
    switch (left) {
        case Atom::Ord:
        case Atom::Close:
            return right == Atom::Op                                                    ? 1
                   : (right == Atom::Bin || right == Atom::Rel || right == Atom::Inner) ? loose
                                                                                        : 0;
        case Atom::Op:
            return (right == Atom::Ord || right == Atom::Op)      ? 1
                   : (right == Atom::Rel || right == Atom::Inner) ? loose
                                                                  : 0;
        case Atom::Bin:
        case Atom::Rel:
            return (right == Atom::Ord || right == Atom::Op || right == Atom::Open ||
                    right == Atom::Inner || (left == Atom::Bin && right == Atom::Bin))
                       ? loose
                       : 0;
        case Atom::Open:
            return 0;
        case Atom::Punct:
            return loose;
        case Atom::Inner:
            return right == Atom::Op ? 1 : right == Atom::Close ? 0 : loose;
    }
    return 0;
}

}  // namespace formulary::typeset
