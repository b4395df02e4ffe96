// Formulas nobody here wrote: the expected LaTeX of sympy's printing tests and the math of
// matplotlib's mathtext tests that KaTeX parses, gathered at build time by
// typeset/tools/corpus.py. Every one must lay out without an exception, with no command left
// unknown, and no wider than the page where it could have been broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "typeset/Formula.h"

namespace formulary::typeset {
namespace {

struct CorpusFormula {
    std::string origin;
    std::string latex;
};

std::vector<CorpusFormula> read_corpus() {
    std::vector<CorpusFormula> formulas;
    std::ifstream file(FORMULARY_TYPESET_CORPUS);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            formulas.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return formulas;
}

// The widest piece of a formula that no break may divide, as its one-line form shows it:
// a line may break before a relation or a binary operator, and after a comma.
int widest_unbreakable(std::string_view line) {
    static const std::set<std::string_view> kOperators = {
        "+",   "−", "-",   "=", "≠",  "!=", "<",   ">", "≤",   "<=", "≥",   ">=", "≈",
        "~=",  "±", "+-",  "∓", "-+", "×",  "·",   "*", "→",   "->", "⇒",   "=>", "⇔",
        "<=>", "↔", "<->", "∈", "∉",  "∪",  "∩",   "∧", "/\\", "∨",  "\\/", "⊂",  "⊆",
        "⊃",   "⊇", "∼",   "~", "≡",  "==", "∝",   "∣", "|",   ":",  "≪",   "<<", "≫",
        ">>",  "⊕", "⊗",   "∘", "÷",  "↦",  "|->", "≅", "≃",   "⊥"};
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= line.size();) {
        std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            space = line.size();
        }
        if (space > start) {
            words.push_back(line.substr(start, space - start));
        }
        start = space + 1;
    }
    int widest = 0;
    int run = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool breaks =
            i > 0 && (kOperators.count(words[i]) > 0 || words[i - 1].ends_with(','));
        run = breaks ? display_width(words[i]) : run + (i > 0 ? 1 : 0) + display_width(words[i]);
        widest = std::max(widest, run);
    }
    return widest;
}

constexpr int kWidth = 40;

struct Figures {
    int too_wide = 0;
    double slowest_us = 0;
    std::string slowest;
};

std::string rows_of(const Picture& picture) {
    std::string rows;
    for (const std::string& row : picture.rows) {
        rows += row + "\n";
    }
    return rows;
}

void lay_out(const CorpusFormula& formula, Figures& figures) {
    for (const Diagnostic& diagnostic : diagnose(formula.latex)) {
        EXPECT_NE(diagnostic.kind, Diagnostic::Kind::UnknownCommand) << diagnostic.message;
        EXPECT_NE(diagnostic.kind, Diagnostic::Kind::UnknownEnvironment) << diagnostic.message;
    }
    for (const Charset charset : {Charset::Unicode, Charset::Ascii}) {
        const auto start = std::chrono::steady_clock::now();
        const Picture picture = layout_formula(formula.latex, charset, kWidth);
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        if (took.count() > figures.slowest_us) {
            figures.slowest_us = took.count();
            figures.slowest = formula.latex;
        }
        const int unbreakable = widest_unbreakable(inline_formula(formula.latex, charset));
        if (picture.width > std::max(kWidth, unbreakable)) {
            ++figures.too_wide;
            ADD_FAILURE() << "wider than " << kWidth << " columns:\n" << rows_of(picture);
        }
    }
}

TEST(Corpus, LaysOutEveryFormulaWithinTheWidth) {
    const std::vector<CorpusFormula> corpus = read_corpus();
    if (corpus.empty()) {
        GTEST_SKIP() << "no corpus: python3-sympy, python3-matplotlib or KaTeX is missing";
    }
    Figures figures;
    for (const CorpusFormula& formula : corpus) {
        SCOPED_TRACE(formula.origin + ": " + formula.latex);
        EXPECT_NO_THROW(lay_out(formula, figures));
    }
    std::cout << "corpus: " << corpus.size() << " formulas laid out, " << figures.too_wide
              << " drawings wider than " << kWidth << " columns where a break exists; slowest "
              << figures.slowest_us << " us in this build: " << figures.slowest << '\n';
}

}  // namespace
}  // namespace formulary::typeset
