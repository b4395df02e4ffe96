#include "session/SearchIndex.h"

#include <algorithm>
#include <unordered_map>

#include "session/Places.h"
#include "session/SearchWords.h"
#include "typeset/InlineMath.h"
#include "typeset/Transliterate.h"

namespace formulary {
namespace {

using Field = SearchHit::Field;

// Queries of more words than this are cut: a hit must match each word, so more would only
// find less.
constexpr std::size_t max_query_words = 16;
// Words this short are matched whole or as a beginning, never with a typo.
constexpr std::size_t min_typo_length = 4;
// The most hits that are read again for the query's words in a row: a query with more hits
// than this is still being typed.
constexpr std::size_t max_phrase_checked = 256;

bool starts_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// The LaTeX of the inline math of `text`, lowered, each formula apart.
std::string inline_latex(std::string_view text) {
    std::string latex;
    for (const std::string& formula : typeset::inline_formulas(text)) {
        latex += lowered(formula);
        latex += '\n';
    }
    return latex;
}

bool is_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

using WordIds = std::unordered_map<std::string, std::uint32_t>;

// The names of the commands of some LaTeX, each once: "\\frac{1}{\\sqrt 2}" has "frac" and "sqrt".
std::vector<std::string> command_names(std::string_view latex) {
    std::vector<std::string> names;
    for (std::size_t at = latex.find('\\'); at != std::string_view::npos;
         at = latex.find('\\', at + 1)) {
        std::size_t end = at + 1;
        while (end < latex.size() && latex[end] >= 'a' && latex[end] <= 'z') {
            ++end;
        }
        if (end > at + 1) {
            names.emplace_back(latex.substr(at + 1, end - at - 1));
        }
    }
    return names;
}

// The marks that make a query LaTeX, one bit each.
constexpr std::string_view latex_mark_characters = "\\{}^_";

bool is_latex_query(std::string_view query) {
    return query.find_first_of(latex_mark_characters) != std::string_view::npos;
}

std::uint8_t latex_marks(std::string_view latex) {
    std::uint8_t marks = 0;
    for (std::size_t i = 0; i < latex_mark_characters.size(); ++i) {
        if (latex.find(latex_mark_characters[i]) != std::string_view::npos) {
            marks = static_cast<std::uint8_t>(marks | 1u << i);
        }
    }
    return marks;
}

// Titles and headings come first.
int group_of(Field field) {
    return field == Field::Title || field == Field::Heading ? 0 : 1;
}

// Among hits that match as well, the more a field names one thing the sooner it comes: a
// title, a heading, a row of a table or legend, a formula, then prose.
int order_of(Field field) {
    switch (field) {
        case Field::Title:
            return 0;
        case Field::Heading:
            return 1;
        case Field::TableRow:
            return 2;
        case Field::LegendRow:
            return 3;
        case Field::Formula:
            return 4;
        case Field::Text:
            return 5;
        case Field::Note:
            return 6;
    }
    return 7;
}

}  // namespace

SearchIndex::SearchIndex(const Engine& engine, const Node* home, std::uint64_t generation) {
    std::unordered_map<const Node*, std::uint32_t> place_index;
    WordIds word_ids;
    WordIds command_ids;
    Postings word_postings;
    Postings command_postings;

    auto place_for = [&](const Node& place) {
        auto [at, fresh] = place_index.emplace(&place, static_cast<std::uint32_t>(places_.size()));
        if (fresh) {
            Place made{{place.id, generation}, page_id_of(place), place.title, {}};
            for (const Node* screen : path_to(home, place)) {
                made.breadcrumb.push_back(screen->title);
            }
            places_.push_back(std::move(made));
        }
        return at->second;
    };
    // The entry's words, each once, in the vocabulary; a word new to it gets its id.
    auto post = [](std::vector<std::string> words, std::uint32_t entry, WordIds& ids,
                   Vocabulary& vocabulary, Postings& postings) {
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        for (std::string& word : words) {
            auto [at, fresh] =
                ids.emplace(std::move(word), static_cast<std::uint32_t>(vocabulary.words.size()));
            if (fresh) {
                vocabulary.words.push_back(at->first);
            }
            postings.emplace_back(at->second, entry);
        }
    };
    auto add = [&](Entry entry, std::vector<std::string> words, std::string_view latex) {
        latex_start_.push_back(static_cast<std::uint32_t>(latex_.size()));
        latex_marks_.push_back(latex_marks(latex));
        fields_.push_back(entry.field);
        latex_ += latex;
        latex_ += '\n';
        const auto index = static_cast<std::uint32_t>(entries_.size());
        post(std::move(words), index, word_ids, words_, word_postings);
        post(command_names(latex), index, command_ids, commands_, command_postings);
        entries_.push_back(std::move(entry));
    };

    engine.for_each_node([&](const Node& node) {
        const Node* place = place_of(node);
        if (place == nullptr) {
            return;
        }
        const std::uint32_t p = place_for(*place);
        const ItemRef owner{node.id, generation};
        if (&node == place && !node.title.empty()) {
            add({Field::Title, p, owner, -1, -1, {}}, text_words(node.title),
                inline_latex(node.title));
        }
        for (std::size_t b = 0; b < node.content.size(); ++b) {
            const Block& block = node.content[b];
            const int at = static_cast<int>(b);
            switch (block.type) {
                case Block::Type::Heading:
                case Block::Type::Text:
                case Block::Type::Note: {
                    Field field = block.type == Block::Type::Heading ? Field::Heading
                                  : block.type == Block::Type::Text  ? Field::Text
                                                                     : Field::Note;
                    add({field, p, owner, at, -1, block.text}, text_words(block.text),
                        inline_latex(block.text));
                    break;
                }
                case Block::Type::Formula:
                    add({Field::Formula, p, owner, at, -1, block.text}, formula_words(block.text),
                        lowered(block.text));
                    break;
                case Block::Type::Table:
                case Block::Type::Legend: {
                    bool table = block.type == Block::Type::Table;
                    for (std::size_t r = table ? 1 : 0; r < block.rows.size(); ++r) {
                        std::string excerpt;
                        std::string latex;
                        std::vector<std::string> words;
                        for (const std::string& cell : block.rows[r]) {
                            excerpt += excerpt.empty() ? "" : " | ";
                            excerpt += cell;
                            latex += inline_latex(cell);
                            std::vector<std::string> cell_words = text_words(cell);
                            words.insert(words.end(), cell_words.begin(), cell_words.end());
                        }
                        add({table ? Field::TableRow : Field::LegendRow, p, owner, at,
                             static_cast<int>(r), std::move(excerpt)},
                            std::move(words), latex);
                    }
                    break;
                }
            }
        }
    });
    latex_start_.push_back(static_cast<std::uint32_t>(latex_.size()));
    seal(words_, word_postings);
    seal(commands_, command_postings);
    for (const std::string& word : words_.words) {
        for (char c : word) {
            if (alphabet_.find(c) == std::string::npos) {
                alphabet_ += c;
            }
        }
    }
    stamp_.assign(entries_.size(), 0);
    matched_words_.assign(entries_.size(), 0);
    best_.assign(entries_.size(), 0);
    score_.assign(entries_.size(), 0);
    phrase_.assign(entries_.size(), 0);
}

// Sorts the vocabulary and lays the postings out word by word, entries ascending.
void SearchIndex::seal(Vocabulary& vocabulary, Postings& postings) {
    std::vector<std::string>& words = vocabulary.words;
    std::vector<std::uint32_t> order(words.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return words[a] < words[b]; });
    std::vector<std::uint32_t> rank(words.size());
    std::vector<std::string> sorted(words.size());
    for (std::uint32_t r = 0; r < order.size(); ++r) {
        rank[order[r]] = r;
        sorted[r] = std::move(words[order[r]]);
    }
    words = std::move(sorted);

    vocabulary.start.assign(words.size() + 1, 0);
    for (const auto& [word, entry] : postings) {
        ++vocabulary.start[rank[word] + 1];
    }
    for (std::size_t w = 0; w < words.size(); ++w) {
        vocabulary.start[w + 1] += vocabulary.start[w];
    }
    vocabulary.entries.resize(postings.size());
    std::vector<std::uint32_t> next(vocabulary.start.begin(), vocabulary.start.end() - 1);
    for (const auto& [word, entry] : postings) {  // entries come in ascending order
        vocabulary.entries[next[rank[word]]++] = entry;
    }
}

std::vector<SearchIndex::Match> SearchIndex::matches(const Term& term, Typos typos) const {
    const std::vector<std::string>& words = term.vocabulary->words;
    const std::string& word = term.word;
    std::vector<Match> out;
    for (auto at = std::lower_bound(words.begin(), words.end(), word);
         at != words.end() && starts_with(*at, word); ++at) {
        out.push_back({static_cast<std::uint32_t>(at - words.begin()),
                       static_cast<std::uint8_t>(*at == word ? 0 : 1)});
    }
    if (out.empty() && typos == Typos::Allowed && word.size() >= min_typo_length) {
        match_typos(word, out);
    }
    return out;
}

// Every spelling one edit away from `word` (a letter missing, extra, wrong, or two swapped),
// looked up whole and as a beginning. An edit at a place the vocabulary has no word
// reaching is never tried: nothing could follow it.
void SearchIndex::match_typos(const std::string& word, std::vector<Match>& out) const {
    std::size_t reach = 0;  // how much of the word begins some word of the vocabulary
    while (reach < word.size()) {
        std::string_view prefix(word.data(), reach + 1);
        auto at = std::lower_bound(words_.words.begin(), words_.words.end(), prefix,
                                   [](const std::string& w, std::string_view p) { return w < p; });
        if (at == words_.words.end() || !starts_with(*at, prefix)) {
            break;
        }
        ++reach;
    }
    std::vector<std::string> spellings;
    for (std::size_t i = 0; i <= reach && i < word.size(); ++i) {
        spellings.push_back(word.substr(0, i) + word.substr(i + 1));
        if (i + 1 < word.size()) {
            std::string swapped = word;
            std::swap(swapped[i], swapped[i + 1]);
            spellings.push_back(std::move(swapped));
        }
        for (char c : alphabet_) {
            if (c != word[i]) {
                std::string wrong = word;
                wrong[i] = c;
                spellings.push_back(std::move(wrong));
            }
        }
    }
    for (std::size_t i = 0; i <= reach; ++i) {
        for (char c : alphabet_) {
            spellings.push_back(word.substr(0, i) + c + word.substr(i));
        }
    }
    // A spelling shorter than a typo needs is looked up whole only: as a beginning it would
    // find too much.
    for (const std::string& spelling : spellings) {
        for (auto at = std::lower_bound(words_.words.begin(), words_.words.end(), spelling);
             at != words_.words.end() && starts_with(*at, spelling) &&
             (*at == spelling || spelling.size() >= min_typo_length);
             ++at) {
            out.push_back({static_cast<std::uint32_t>(at - words_.words.begin()),
                           static_cast<std::uint8_t>(*at == spelling ? 2 : 3)});
        }
    }
    std::sort(out.begin(), out.end(), [](const Match& a, const Match& b) {
        return a.word != b.word ? a.word < b.word : a.quality < b.quality;
    });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Match& a, const Match& b) { return a.word == b.word; }),
              out.end());
}

// A LaTeX query is looked for as written, among the entries that may hold it: those with
// every command it names (\frac, its beginning while it is being typed) and every word it
// holds; with neither, those with every mark it holds. A word or name at its very start
// may be the end of a longer one ("rac{"), and narrows nothing.
std::vector<std::uint32_t> SearchIndex::latex_matches(std::string_view query) const {
    std::size_t first = query.find_first_not_of(' ');
    std::size_t last = query.find_last_not_of(' ');
    const std::string needle = lowered(query.substr(first, last - first + 1));
    std::vector<Term> terms;
    for (std::size_t at = 0; at < needle.size();) {
        bool command = needle[at] == '\\';
        std::size_t begin = command ? at + 1 : at;
        std::size_t end = begin;
        while (end < needle.size() && is_letter_or_digit(needle[end]) &&
               (!command || !(needle[end] >= '0' && needle[end] <= '9'))) {
            ++end;
        }
        if (end > begin && (at > 0 || command)) {
            std::string_view name(needle.data() + begin, end - begin);
            if (command) {
                terms.push_back({&commands_, std::string(name)});
            } else {
                std::vector<std::string> words;
                split_words(name, words);
                for (std::string& word : words) {
                    terms.push_back({&words_, std::move(word)});
                }
            }
        }
        at = std::max(end, at + 1);
    }
    std::vector<std::uint32_t> candidates;
    if (!terms.empty()) {
        candidates = matching(terms, Typos::Never);
    } else {
        const std::uint8_t marks = latex_marks(needle);
        for (std::uint32_t e = 0; e < entries_.size(); ++e) {
            if ((latex_marks_[e] & marks) == marks) {
                candidates.push_back(e);
            }
        }
    }
    // A lone mark is held by every entry that has it; anything longer is read for.
    const bool marks_decide = needle.size() == 1 && !is_letter_or_digit(needle.front());
    std::vector<std::uint32_t> found;
    for (std::uint32_t e : candidates) {
        std::string_view latex(latex_.data() + latex_start_[e],
                               latex_start_[e + 1] - latex_start_[e]);
        if (marks_decide || latex.find(needle) != std::string_view::npos) {
            found.push_back(e);
            score_[e] = 0;
        }
    }
    return found;
}

SearchResults SearchIndex::find(std::string_view query, std::size_t limit) const {
    if (query.find_first_not_of(' ') == std::string_view::npos) {
        return {};
    }
    std::vector<std::uint32_t> found;
    std::vector<std::string> phrase;
    if (is_latex_query(query)) {
        found = latex_matches(query);
    } else {
        phrase = query_words(query);
        std::vector<Term> terms;
        for (const std::string& word : phrase) {
            terms.push_back({&words_, word});
        }
        found = matching(terms, Typos::Allowed);
    }
    mark_phrases(found, phrase);
    return rank(found, limit);
}

// Among hits of a query of several words, those that hold the words one after another in
// one cell, as typed, come first, and first of all a cell that is nothing but them: "10-15"
// finds the row whose cell is 10⁻¹⁵, then rows that hold 10⁻¹⁵, then 10 and −15 apart. The
// last word may be a beginning, being typed.
void SearchIndex::mark_phrases(const std::vector<std::uint32_t>& found,
                               const std::vector<std::string>& phrase) const {
    const bool checked = phrase.size() >= 2 && found.size() <= max_phrase_checked;
    for (std::uint32_t e : found) {
        phrase_[e] = 0;
        if (!checked || entries_[e].excerpt.empty()) {
            continue;
        }
        const Entry& entry = entries_[e];
        const bool row = entry.field == Field::TableRow || entry.field == Field::LegendRow;
        std::string_view rest = entry.excerpt;
        while (phrase_[e] < 2) {  // a row's cells one by one: a phrase stands inside one
            const std::size_t bar = row ? rest.find(" | ") : std::string_view::npos;
            const std::string_view part = rest.substr(0, bar);
            // The words as written (10^{-15}, planck), not as drawn: reading them so costs
            // little, where drawing the math costs as much as indexing it.
            std::vector<std::string> words;
            split_words(typeset::to_charset(part, typeset::Charset::Ascii), words);
            const auto matches_at = [&](std::size_t at, std::size_t k) {
                return k + 1 < phrase.size() ? words[at] == phrase[k]
                                             : starts_with(words[at], phrase[k]);
            };
            // A cell that is the phrase and nothing else is the best hit of all.
            bool whole = !words.empty() && words.size() % phrase.size() == 0;
            for (std::size_t at = 0; at < words.size() && whole; ++at) {
                whole = matches_at(at, at % phrase.size());
            }
            if (whole) {
                phrase_[e] = 2;
                break;
            }
            for (std::size_t at = 0; at + phrase.size() <= words.size() && !phrase_[e]; ++at) {
                bool in_a_row = true;
                for (std::size_t k = 0; k < phrase.size() && in_a_row; ++k) {
                    in_a_row = matches_at(at + k, k);
                }
                phrase_[e] = in_a_row ? 1 : 0;
            }
            if (bar == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(bar + 3);
        }
    }
}

// The entries that match every term, each scored by the sum of its terms' best matches.
std::vector<std::uint32_t> SearchIndex::matching(const std::vector<Term>& all_terms,
                                                 Typos typos) const {
    if (all_terms.empty()) {
        return {};
    }
    const std::vector<Term> terms(
        all_terms.begin(), all_terms.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(all_terms.size(), max_query_words)));
    if (++round_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        round_ = 1;
    }
    // Each word keeps the entries that matched every word before it, with the best match
    // of each word added to their score.
    std::vector<std::uint32_t> candidates;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const auto seen = static_cast<std::uint8_t>(i);
        const Vocabulary& vocabulary = *terms[i].vocabulary;
        for (const Match& match : matches(terms[i], typos)) {
            for (std::uint32_t p = vocabulary.start[match.word];
                 p < vocabulary.start[match.word + 1]; ++p) {
                const std::uint32_t e = vocabulary.entries[p];
                if (i == 0 && stamp_[e] != round_) {
                    stamp_[e] = round_;
                    matched_words_[e] = 1;
                    best_[e] = match.quality;
                    score_[e] = 0;
                    candidates.push_back(e);
                } else if (stamp_[e] == round_ && matched_words_[e] == seen) {
                    matched_words_[e] = seen + 1;
                    best_[e] = match.quality;
                } else if (stamp_[e] == round_ && matched_words_[e] == seen + 1) {
                    best_[e] = std::min(best_[e], match.quality);
                }
            }
        }
        std::size_t kept = 0;
        for (std::uint32_t e : candidates) {
            if (matched_words_[e] == seen + 1) {
                score_[e] = static_cast<std::uint16_t>(score_[e] + best_[e]);
                candidates[kept++] = e;
            }
        }
        candidates.resize(kept);
    }
    return candidates;
}

// Each candidate's place in the ranking packed in one number, so that ordering them reads
// nothing but the numbers: its group, its score, its field's order, then its place in the
// scene.
SearchResults SearchIndex::rank(std::vector<std::uint32_t>& found, std::size_t limit) const {
    std::vector<std::uint64_t> keys;
    keys.reserve(found.size());
    for (std::uint32_t e : found) {
        const Field field = fields_[e];
        keys.push_back(static_cast<std::uint64_t>(group_of(field)) << 58 |
                       static_cast<std::uint64_t>(2 - phrase_[e]) << 56 |
                       static_cast<std::uint64_t>(score_[e]) << 40 |
                       static_cast<std::uint64_t>(order_of(field)) << 32 | e);
    }
    SearchResults results;
    results.total = found.size();
    std::size_t shown = std::min(limit, keys.size());
    std::partial_sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(shown), keys.end());
    for (std::size_t i = 0; i < shown; ++i) {
        results.hits.push_back(hit(static_cast<std::uint32_t>(keys[i])));
    }
    return results;
}

SearchHit SearchIndex::hit(std::uint32_t index) const {
    const Entry& entry = entries_[index];
    const Place& place = places_[entry.place];
    return {entry.field, place.page_id, place.ref,     entry.owner,     entry.block,
            entry.row,   place.title,   entry.excerpt, place.breadcrumb};
}

}  // namespace formulary
