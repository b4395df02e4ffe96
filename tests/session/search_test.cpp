// Search over everything a reader sees: what it finds on the shipped scene, and how it
// ranks and forgives on a small scene made for it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "session/Session.h"

namespace formulary {
namespace {

bool any_hit(const SearchResults& results, const std::string& page_id,
             const std::string& excerpt_part) {
    return std::any_of(results.hits.begin(), results.hits.end(), [&](const SearchHit& hit) {
        return hit.page_id == page_id && hit.excerpt.find(excerpt_part) != std::string::npos;
    });
}

// Rows of tables and legends, notes and formulas are found by the words a reader sees in
// them, accents and a typo aside.
TEST(ShippedSearch, FindsTheRowsReadersLookFor) {
    Session session;
    ASSERT_TRUE(session.load_file(FORMULARY_SHIPPED_SCENE).empty());
    struct Case {
        const char* query;
        const char* page_id;
        const char* excerpt;
    };
    const Case cases[] = {
        {"planck", "universal-constants", "Planck constant"},
        {"boltzmann", "universal-constants", "Boltzmann constant"},
        {"femto", "si-prefixes", "femto | f"},
        {"xi", "greek-alphabet", "| \\Xi \\xi |"},
        {"Fahrenheit", "unit-conversion", "degree Fahrenheit"},
        {"farenheit", "unit-conversion", "degree Fahrenheit"},   // one letter missing
        {"FAHRENHIET", "unit-conversion", "degree Fahrenheit"},  // two swapped
        {"boltzman const", "universal-constants", "Boltzmann constant"},
        {"10-15", "si-prefixes", "femto | f"},  // the power, as a reader types 10⁻¹⁵
    };
    for (const Case& c : cases) {
        SearchResults results = session.search(c.query, 500);
        EXPECT_TRUE(any_hit(results, c.page_id, c.excerpt)) << c.query;
    }
    // A minus before digits is kept with them: 10⁻¹⁵ is not 10¹⁵, nor Cs-133 a negative.
    EXPECT_FALSE(any_hit(session.search("10-15", 500), "si-prefixes", "peta | P"));
    EXPECT_TRUE(any_hit(session.search("10 15", 500), "si-prefixes", "peta | P"));
    EXPECT_TRUE(any_hit(session.search("cs 133", 500), "universal-constants", "Cs-133"));
    // Words in a row in one cell come first, and a cell that is nothing but them first of
    // all: the row whose value is 10⁻¹⁵ before rows whose values hold a factor of 10⁻¹⁵.
    const SearchResults power = session.search("10-15", 1);
    ASSERT_FALSE(power.hits.empty());
    EXPECT_NE(power.hits[0].excerpt.find("femto | f"), std::string::npos) << power.hits[0].excerpt;
    SearchResults by_latex = session.search("\\hbar", 500);
    EXPECT_TRUE(std::any_of(by_latex.hits.begin(), by_latex.hits.end(), [](const SearchHit& h) {
        return h.excerpt.find("\\hbar") != std::string::npos;
    }));
}

// Pages of one subject, each with a title and a few blocks to rank.
constexpr const char* scene = R"({"root": {"id": "app", "children": [
  {"id": "home", "kind": "screen", "title": "Home", "content": [{"text": "Welcome."}]},
  {"id": "waves", "kind": "screen", "title": "Waves", "page": "physics/waves", "active": false,
   "children": [
    {"id": "wavelets", "kind": "page", "title": "Wavelets", "page": "physics/waves/wavelets",
     "content": [{"text": "A wavelength apart."}]},
    {"id": "strings", "kind": "page", "title": "Strings", "page": "physics/waves/strings",
     "content": [{"heading": "Waves on strings"}, {"text": "A wave on a string."},
                 {"formula": "v = \\sqrt{T/\\mu}"},
                 {"legend": [["$\\mu$", "linear density, in Ångström", "kg/m"]]}]}]}]}})";

std::vector<std::string> found(Session& session, const char* query) {
    std::vector<std::string> out;
    for (const SearchHit& hit : session.search(query).hits) {
        std::string place = hit.owner.id;
        if (hit.block >= 0) {
            place.append("#").append(std::to_string(hit.block));
        }
        out.push_back(std::move(place));
    }
    return out;
}

class RankedSearch : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = load_scene(scene, app_classes());
        ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
        session.load(std::move(loaded.value()));
    }
    Session session;
};

TEST_F(RankedSearch, TitlesAndHeadingsFirstThenWholeWordsThenBeginnings) {
    EXPECT_EQ(found(session, "wave"), (std::vector<std::string>{"waves", "wavelets", "strings#0",
                                                                "strings#1", "wavelets#0"}));
    EXPECT_EQ(found(session, "waves"), (std::vector<std::string>{"waves", "strings#0"}));
    EXPECT_EQ(found(session, "wave string"), (std::vector<std::string>{"strings#0", "strings#1"}))
        << "every word must match";
}

TEST_F(RankedSearch, ForgivesOneTypoAndAccentsAndReadsMathAsWritten) {
    // "waves" and "wave" one letter away, whole, then "wave" as a beginning.
    EXPECT_EQ(found(session, "wavs"), (std::vector<std::string>{"waves", "strings#0", "wavelets",
                                                                "strings#1", "wavelets#0"}));
    EXPECT_EQ(found(session, "strnig"),
              (std::vector<std::string>{"strings", "strings#0", "strings#1"}));
    EXPECT_TRUE(found(session, "wvs").empty()) << "too short to guess at";
    EXPECT_EQ(found(session, "angstrom"), (std::vector<std::string>{"strings#3"}));
    EXPECT_EQ(found(session, "mu"), (std::vector<std::string>{"strings#3", "strings#2"}))
        << "the legend by its symbol, then the formula by its readable form";
    EXPECT_EQ(found(session, "\\sqrt{T"), (std::vector<std::string>{"strings#2"}));
    EXPECT_TRUE(found(session, "   ").empty());
}

TEST_F(RankedSearch, EachHitSaysWhereItIs) {
    SearchResults results = session.search("density");
    ASSERT_EQ(results.total, 1u);
    const SearchHit& hit = results.hits[0];
    EXPECT_EQ(hit.field, SearchHit::Field::LegendRow);
    EXPECT_EQ(hit.page_id, "physics/waves/strings");
    EXPECT_EQ(hit.title, "Strings");
    EXPECT_EQ(hit.block, 3);
    EXPECT_EQ(hit.row, 0);
    EXPECT_EQ(hit.excerpt, "$\\mu$ | linear density, in Ångström | kg/m");
    EXPECT_EQ(hit.breadcrumb, (std::vector<std::string>{"Home", "Waves", "Strings"}));
    EXPECT_EQ(session.search("a", 2).hits.size(), 2u) << "no more than asked for";
    EXPECT_GT(session.search("a", 2).total, 2u) << "but how many there are in all";
}

}  // namespace
}  // namespace formulary
