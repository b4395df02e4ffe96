#pragma once

#include <string_view>

namespace formulary::typeset {

// What the parser does for a command that is not a plain symbol.
enum class Cmd {
    Space,
    HSpace,
    Kern,
    Fraction,
    Binomial,
    Sqrt,
    Limits,
    NoLimits,
    Accent,
    Font,
    FontSwitch,
    Text,
    OperatorName,
    MathClass,
    Left,
    Big,
    Begin,
    Not,
    Boxed,
    SkipArgument,
    SkipThenArgument,
    Nothing,
    Content,
    Phantom,
    HPhantom,
    VPhantom,
    Tag,
    Pmod,
    Pod,
    Mod,
    OverSet,
    UnderSet,
    StackRel,
    XArrow,
    Substack,
    Style,
    GenFrac,
    MathChoice,
    Wrap,
    SkipThenText,
    Rule,
};

struct CommandInfo {
    Cmd cmd;
    int param = 0;  // by command: columns of space, a style, accent, font, class or arrow;
                    // 1 for a skipped argument that a reader would miss (a colour)
};

// The command named `name` (without its backslash), or null.
const CommandInfo* find_structural(std::string_view name);

}  // namespace formulary::typeset
