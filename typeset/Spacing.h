#pragma once

#include "typeset/Box.h"

namespace formulary::typeset {

// The automatic space, in columns, between neighbours of two classes: TeX's table with
// every nonzero entry rounded to one column. In script style only the spaces around
// operators such as sin remain.
int auto_space(Atom left, Atom right, bool script);

}  // namespace formulary::typeset
