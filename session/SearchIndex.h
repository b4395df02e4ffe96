#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "session/SearchHit.h"

namespace formulary {

// Everything a reader can find of a scene: the titles of its places, and their headings,
// paragraphs, notes, table and legend rows and formulas. Built once from the scene as it
// stands; a query then costs a few look-ups in a sorted vocabulary.
//
// A query is words, matched against the readable form of what is written
// (session/SearchWords.h) and against the names its math is written with, so that
// "planck", "xi" or "Fahrenheit" finds its rows; accents are ignored. Every query word must
// match a word of a hit: whole, as its beginning (the last word is often half typed), or,
// when it has four letters or more and matches no word that way, with one letter wrong,
// missing, extra or two swapped. A query holding LaTeX (a backslash, a brace, ^ or _) is
// looked for as written in the LaTeX of formulas and inline math instead.
//
// Ranked: titles and headings first, then by how well the words matched (whole words,
// then beginnings, then words with a typo), then rows of tables and legends before
// formulas before prose, then in the order of the scene.
class SearchIndex {
public:
    SearchIndex(const Engine& engine, const Node* home, std::uint64_t generation);

    // Not safe to call from two threads at once: queries share scratch space.
    SearchResults find(std::string_view query, std::size_t limit) const;

    std::size_t entries() const { return entries_.size(); }
    std::size_t vocabulary() const { return words_.words.size(); }

private:
    struct Place {
        ItemRef ref;
        std::string page_id;
        std::string title;
        std::vector<std::string> breadcrumb;
    };
    struct Entry {
        SearchHit::Field field;
        std::uint32_t place;
        ItemRef owner;
        int block;
        int row;
        std::string excerpt;
    };
    struct Match {
        std::uint32_t word;
        std::uint8_t quality;  // 0 whole, 1 beginning, 2 typo, 3 typo in a beginning
    };
    // Words in sorted order, each once, with the entries that hold it, ascending.
    struct Vocabulary {
        std::vector<std::string> words;
        std::vector<std::uint32_t> start;  // the entries of word w: [start[w], start[w + 1])
        std::vector<std::uint32_t> entries;
    };
    using Postings = std::vector<std::pair<std::uint32_t, std::uint32_t>>;  // word id, entry
    // A word of a query and where it is looked up.
    struct Term {
        const Vocabulary* vocabulary;
        std::string word;
    };
    enum class Typos { Allowed, Never };

    static void seal(Vocabulary& vocabulary, Postings& postings);
    std::vector<Match> matches(const Term& term, Typos typos) const;
    void match_typos(const std::string& word, std::vector<Match>& out) const;
    std::vector<std::uint32_t> matching(const std::vector<Term>& terms, Typos typos) const;
    std::vector<std::uint32_t> latex_matches(std::string_view query) const;
    void mark_phrases(const std::vector<std::uint32_t>& found,
                      const std::vector<std::string>& phrase) const;
    SearchResults rank(std::vector<std::uint32_t>& found, std::size_t limit) const;
    SearchHit hit(std::uint32_t entry) const;

    std::vector<Place> places_;
    std::vector<Entry> entries_;
    std::vector<SearchHit::Field> fields_;  // of each entry, apart, for ranking many at once
    Vocabulary words_;      // what a reader sees, and the names the math is written with
    Vocabulary commands_;   // the names of the LaTeX commands of each entry's math ("frac")
    std::string alphabet_;  // the characters the words are made of
    // The LaTeX of every entry (a formula, or the inline math of a text or row), lowered,
    // end to end: entry e's from latex_start_[e], each ended by a line feed.
    std::string latex_;
    std::vector<std::uint32_t> latex_start_;
    std::vector<std::uint8_t> latex_marks_;  // which of \ { } ^ _ each entry's LaTeX holds

    // Scratch of find(), one slot per entry, stamped so that nothing is cleared between
    // queries.
    mutable std::vector<std::uint32_t> stamp_;
    mutable std::vector<std::uint8_t> matched_words_;
    mutable std::vector<std::uint8_t> best_;
    mutable std::vector<std::uint16_t> score_;
    // 2 where a cell is the query's words, 1 where it holds them in a row (mark_phrases)
    mutable std::vector<std::uint8_t> phrase_;
    mutable std::uint32_t round_ = 0;
};

}  // namespace formulary
