#pragma once

#include <string>
#include <vector>

#include "tui/Styled.h"
#include "typeset/Formula.h"

namespace formulary::tui {

// The help screen: every key and what it does, and where errors are logged.
std::vector<Line> help_lines(const std::string& log_path, int width, typeset::Charset charset);

}  // namespace formulary::tui
