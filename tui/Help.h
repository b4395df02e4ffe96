#pragma once

#include <string>
#include <vector>

#include "tui/LogFile.h"
#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

// The help screen: every key and what it does, and where errors are logged (or why they
// cannot be).
std::vector<Line> help_lines(const LogFile* log, int width, typeset::Charset charset);

}  // namespace formulary::tui
