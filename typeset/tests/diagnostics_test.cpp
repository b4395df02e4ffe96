#include <gtest/gtest.h>

#include "typeset/Formula.h"

namespace formulary::typeset {
namespace {

using Kind = Diagnostic::Kind;

struct Expected {
    std::string_view latex;
    Kind kind;
    std::size_t offset;
    std::string_view spans;  // the source text the diagnostic points at
};

TEST(Diagnostics, NameWhatCannotBeDrawnAndWhereItIs) {
    const Expected table[] = {
        {R"(a + \foo{x})", Kind::UnknownCommand, 4, "\\foo"},
        {R"(\begin{foo} a \end{foo})", Kind::UnknownEnvironment, 0, "\\begin"},
        {R"(x } y)", Kind::UnbalancedGroup, 2, "}"},
        {R"(\frac{a}{b)", Kind::UnbalancedGroup, 8, "{"},
        {R"(\left( x)", Kind::UnbalancedGroup, 0, "\\left"},
        {R"(x \right))", Kind::UnbalancedGroup, 2, "\\right"},
        {R"(\begin{matrix} a)", Kind::UnbalancedGroup, 0, "\\begin"},
        {R"(x^)", Kind::MissingArgument, 2, ""},
        {R"(\sqrt{} + \frac{1})", Kind::MissingArgument, 18, ""},
        {R"(x \color{red} y)", Kind::IgnoredArgument, 2, "\\color"},
    };
    for (const Expected& expected : table) {
        SCOPED_TRACE(expected.latex);
        const std::vector<Diagnostic> found = diagnose(expected.latex);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, expected.kind);
        EXPECT_EQ(found[0].offset, expected.offset);
        EXPECT_EQ(expected.latex.substr(found[0].offset, found[0].length), expected.spans);
        EXPECT_FALSE(found[0].message.empty());
    }
}

TEST(Diagnostics, NoneForWellFormedFormulasAndAllInSourceOrder) {
    EXPECT_TRUE(
        diagnose(R"(\left( \frac{a}{b} \right)^{2} \begin{pmatrix} 1 \end{pmatrix})").empty());
    const std::vector<Diagnostic> found = diagnose(R"(\bar{x} \baz + \left[ \qux)");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].offset, 8u);
    EXPECT_EQ(found[1].offset, 15u);
    EXPECT_EQ(found[2].offset, 22u);
    EXPECT_EQ(unknown_commands(R"(\baz \begin{foo}\end{foo} \qux)"),
              (std::vector<std::string>{"\\baz", "{foo}", "\\qux"}));
}

// Commands KaTeX accepts that a formula sheet may use are drawn, not reported.
TEST(Diagnostics, NoneForTheCommandsOfKatexThatSheetsUse) {
    const std::string_view table[] = {
        R"(a \lt b \gt c)",
        R"({a \atop b} {a \brace b} {a \brack b} {a \above 1pt b})",
        R"(\genfrac{(}{)}{0pt}{}{n}{k})",
        R"(\cancel{x} \bcancel{x} \xcancel{x} \sout{x})",
        R"(a \veebar b \Cap c \Cup d \barwedge e \gimel \iddots)",
        R"(\dddot{x} \ddddot{x} \underbar{x} \utilde{x} \underrightarrow{AB})",
        R"(\bra{\psi} \ket{\phi} \braket{\phi|\psi} \set{x} \N \Z \R \Complex)",
        R"(A \xmapsto{f} B \xlongequal{} C \xhookrightarrow{} D)",
        R"(\operatornamewithlimits{argmax}_x \injlim \varlimsup \coloneq \Coloneqq)",
        R"(\begin{CD} A @>f>> B \\ @VgVV @VVhV \\ C @>>k> D \end{CD})",
        R"(\begin{drcases} a & b \end{drcases} \mathchoice{a}{b}{c}{d} \fcolorbox{red}{blue}{x})",
    };
    for (const std::string_view latex : table) {
        SCOPED_TRACE(latex);
        for (const Diagnostic& diagnostic : diagnose(latex)) {
            ADD_FAILURE() << diagnostic.message;
        }
    }
}

}  // namespace
}  // namespace formulary::typeset
