// Scenes the loader must refuse, each with the place and the nature of its problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/SceneLoader.h"
#include "tests/loader/ProbeClasses.h"

namespace formulary {
namespace {

using loader_test::probe_classes;

using namespace std::string_literals;

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

std::string root_with(const std::string& members) {
    return R"({"root": {"id": "app", )" + members + "}}";
}

std::string probe_with(const std::string& members) {
    return root_with(R"("controllers": [{"id": "probe", "class": "Probe", )" + members + "}]");
}

std::string press(const std::string& pairs) {
    return root_with(R"("controllers": [{"id": "probe", "class": "Probe"}], )"
                     R"("button": {"label": "Go", "onPress": )" +
                     pairs + "}");
}

std::string listing(const std::vector<Diagnostic>& problems) {
    std::string out;
    for (const Diagnostic& problem : problems) {
        out += "\n  " + problem.to_string();
    }
    return out;
}

struct Refused {
    const char* name;
    std::string scene;
    std::string where;  // the whole place: "line L, column C", a JSON pointer, or empty
    std::string what;   // a part of the message
    SceneLimits limits = {};
};

void PrintTo(const Refused& refused, std::ostream* out) {
    *out << refused.name;
}

class RefusedScene : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedScene, NamesThePlaceAndTheProblem) {
    const Refused& refused = GetParam();
    auto result = load_scene(refused.scene, probe_classes(), refused.limits);
    ASSERT_FALSE(result.ok());
    const std::vector<Diagnostic>& problems = result.problems();
    // One problem each: a second one would be a consequence reported as a problem of its own.
    ASSERT_EQ(problems.size(), 1u) << listing(problems);
    EXPECT_EQ(problems[0].where, refused.where) << problems[0].to_string();
    EXPECT_NE(problems[0].what.find(refused.what), std::string::npos) << problems[0].to_string();
}

// Problems found while the text is read: the parser stops at the first.
INSTANTIATE_TEST_SUITE_P(
    Text, RefusedScene,
    ::testing::Values(
        Refused{"Empty", "", "line 1, column 1", "unexpected end of input"},
        // The end of input is one past the last byte.
        Refused{"Truncated", R"({"root": {"id": "app")", "line 1, column 22",
                "unexpected end of input"},
        Refused{"TrailingComma", R"({"root": {"id": "app",}})", "line 1, column 23",
                "expected string literal"},
        Refused{"MisspeltLiteralOnThirdLine",
                "{\"root\": {\n  \"id\": \"app\",\n  \"active\": ture\n}}", "line 3, column 14",
                "invalid literal"},
        Refused{"TextAfterTheScene", R"({"root": {"id": "app"}} {})", "line 1, column 25",
                "expected end of input"},
        // 0xE9 opens a three-byte sequence; the quote after it is where it goes wrong.
        // The parser would take a NUL byte for the end of the text, and load what stands
        // before it.
        Refused{"NulAfterTheScene", "{\"root\": {\"id\": \"r\"}}\0{\"junk\": 1}"s,
                "line 1, column 22", "a NUL byte"},
        Refused{"NulInAString", "{\"root\": {\"id\": \"a\0b\"}}"s, "line 1, column 19",
                "a NUL byte"},
        Refused{"NulBetweenTokens", "{\"root\":\0 {\"id\": \"r\"}}"s, "line 1, column 9",
                "a NUL byte"},
        Refused{"SyntaxErrorBeforeANul", "{\"root\" {\"id\": \"r\"}}\0"s, "line 1, column 9",
                "expected ':'"},
        Refused{"Latin1Byte", "{\"root\": {\"id\": \"caf\xe9\"}}", "line 1, column 22",
                "ill-formed UTF-8"},
        Refused{"OverlongUtf8", "{\"root\": {\"id\": \"\xc0\xaf\"}}", "line 1, column 18",
                "ill-formed UTF-8"},
        Refused{"LoneSurrogate", R"({"root": {"id": "\ud800"}})", "line 1, column 24", "surrogate"},
        Refused{"NumberTooLarge", R"({"root": {"id": "app", "active": 1e400}})", "/root/active",
                "number overflow"},
        Refused{"DuplicateKeyInNode", R"({"root": {"id": "app", "active": true, "id": "b"}})",
                "/root/id", "duplicate key \"id\""},
        Refused{"DuplicateKeyInScene", R"({"root": {"id": "a"}, "root": {"id": "b"}})", "/root",
                "duplicate key \"root\""},
        Refused{"DuplicateReference", probe_with(R"("refs": {"Target": "app", "Target": "app"})"),
                "/root/controllers/0/refs/Target", "duplicate key \"Target\""},
        Refused{"ArraysTooDeep",
                root_with(R"("children": [[[]]])"),
                "/root/children/0/0",
                "nesting deeper than 4 levels",
                {.max_depth = 4}},
        Refused{"ObjectsTooDeep",
                root_with(R"("button": {"onPress": {"x": {}}})"),
                "/root/button/onPress/x",
                "nesting deeper than 4 levels",
                {.max_depth = 4}},
        Refused{"StringTooLong",
                R"({"root": {"id": "abcdefghi"}})",
                "/root/id",
                "a string of 9 bytes, more than the limit of 8",
                {.max_string_bytes = 8}},
        Refused{"KeyTooLong",
                root_with(R"("abcdefghi": 1)"),
                "/root",
                "a string of 9 bytes, more than the limit of 8",
                {.max_string_bytes = 8}},
        Refused{"SceneTooLarge",
                R"({"root": {"id": "app"}})",
                "",
                "bytes, more than the limit of 16",
                {.max_bytes = 16}}),
    [](const auto& info) { return info.param.name; });

// Problems of the scene's shape: unknown keys and values of the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Shape, RefusedScene,
    ::testing::Values(
        Refused{"SceneNotAnObject", R"(["root"])", "/",
                "the scene must be an object, not an array"},
        Refused{"NoRoot", "{}", "/", "the scene has no \"root\" node"},
        Refused{"UnknownSceneKey", R"({"root": {"id": "app"}, "version": 2})", "/version",
                "unknown key \"version\""},
        Refused{"NodeKeyInWrongCase", root_with(R"("Active": false)"), "/root/Active",
                "unknown key \"Active\" (names are case-sensitive: did you mean \"active\"?)"},
        Refused{"UnknownControllerKey", probe_with(R"("ref": {})"), "/root/controllers/0/ref",
                "unknown key \"ref\""},
        Refused{"ButtonKeyInWrongCase", root_with(R"("button": {"onpress": []})"),
                "/root/button/onpress", "did you mean \"onPress\"?"},
        Refused{"RootNotAnObject", R"({"root": []})", "/root",
                "a node must be an object, not an array"},
        Refused{"ChildNotAnObject", root_with(R"("children": [{"id": "a"}, 7])"),
                "/root/children/1", "a node must be an object, not a number"},
        Refused{"ChildrenNotAnArray", root_with(R"("children": {"id": "a"})"), "/root/children",
                "\"children\" must be an array, not an object"},
        Refused{"ActiveAsString", root_with(R"("active": "false")"), "/root/active",
                "\"active\" must be a boolean, not a string"},
        Refused{"ActiveNull", root_with(R"("active": null)"), "/root/active",
                "\"active\" must be a boolean, not null"},
        Refused{"ControllersNotAnArray", root_with(R"("controllers": {})"), "/root/controllers",
                "\"controllers\" must be an array, not an object"},
        Refused{"ControllerNotAnObject", root_with(R"("controllers": ["Probe"])"),
                "/root/controllers/0", "a controller must be an object, not a string"},
        Refused{"ButtonNotAnObject", root_with(R"("button": [])"), "/root/button",
                "\"button\" must be an object, not an array"},
        Refused{"LabelNotAString", root_with(R"("button": {"label": 4})"), "/root/button/label",
                "\"label\" must be a string, not a number"},
        Refused{"OnPressNotAnArray", root_with(R"("button": {"onPress": {}})"),
                "/root/button/onPress", "\"onPress\" must be an array, not an object"},
        Refused{"PairTooShort", press(R"([["probe"]])"), "/root/button/onPress/0",
                "a pair must be [\"controller-id\", \"HandlerName\"]"},
        Refused{"PairAsOneString", press(R"([["probe", "Back"], "probe.Back"])"),
                "/root/button/onPress/1", "a pair must be"},
        Refused{"RefsNotAnObject", probe_with(R"("refs": ["app"])"), "/root/controllers/0/refs",
                "\"refs\" must be an object, not an array"},
        Refused{"ValuesNotAnObject", probe_with(R"("values": "x")"), "/root/controllers/0/values",
                "\"values\" must be an object, not a string"},
        Refused{"ReferenceNotAString", probe_with(R"("refs": {"Target": 1})"),
                "/root/controllers/0/refs/Target",
                "a panel reference must be a string, not a number"},
        Refused{"TextNotAString", probe_with(R"("values": {"title": true})"),
                "/root/controllers/0/values/title",
                "a text value must be a string, not a boolean"}),
    [](const auto& info) { return info.param.name; });

// Problems of ids: missing, malformed, duplicated, too many nodes.
INSTANTIATE_TEST_SUITE_P(
    Ids, RefusedScene,
    ::testing::Values(
        Refused{"NodeWithoutId", R"({"root": {"active": true}})", "/root",
                "a node is missing its \"id\""},
        Refused{"IdNotAString", R"({"root": {"id": 5}})", "/root/id",
                "\"id\" must be a string, not a number"},
        Refused{"EmptyId", R"({"root": {"id": ""}})", "/root/id",
                "an id must be 1 to 256 characters"},
        Refused{"IdWithSpace", R"({"root": {"id": "main menu"}})", "/root/id",
                "no spaces or control characters"},
        Refused{"IdWithTab", R"({"root": {"id": "main\tmenu"}})", "/root/id",
                "no spaces or control characters"},
        Refused{"IdWithC1Control", R"({"root": {"id": "a\u009b31mb"}})", "/root/id",
                "no spaces or control characters"},
        Refused{"IdWithDelete", R"({"root": {"id": "a\u007fb"}})", "/root/id",
                "no spaces or control characters"},
        Refused{"IdTooLong", R"({"root": {"id": ")" + std::string(257, 'n') + R"("}})", "/root/id",
                "an id must be 1 to 256 characters"},
        Refused{"DuplicateNodeId", root_with(R"("children": [{"id": "a"}, {"id": "a"}])"),
                "/root/children/1/id", "duplicate node id \"a\""},
        Refused{
            "DuplicatePageId",
            root_with(R"("children": [{"id": "a", "page": "x/y"}, {"id": "b", "page": "x/y"}])"),
            "/root/children/1/page", "duplicate page id \"x/y\""},
        Refused{"MalformedPageId", root_with(R"("page": "Mathematics/Law of cosines")"),
                "/root/page", "a page id is lower-case letters, digits and hyphens"},
        Refused{"PageIdWithEmptySegment", root_with(R"("page": "a//b")"), "/root/page",
                "a page id is lower-case letters"},
        Refused{"DuplicateControllerId",
                root_with(R"("controllers": [{"id": "probe", "class": "Probe"}], )"
                          R"("children": [{"id": "a", "controllers": )"
                          R"([{"id": "probe", "class": "Probe"}]}])"),
                "/root/children/0/controllers/0/id", "duplicate controller id \"probe\""},
        Refused{"ControllerWithoutId", root_with(R"("controllers": [{"class": "Probe"}])"),
                "/root/controllers/0", "a controller is missing its \"id\""},
        Refused{"ControllerWithoutClass", root_with(R"("controllers": [{"id": "probe"}])"),
                "/root/controllers/0", "a controller is missing its \"class\""},
        Refused{"TooManyNodes",
                root_with(R"("children": [{"id": "a"}, {"id": "b"}])"),
                "/root/children/1",
                "more than 2 nodes",
                {.max_nodes = 2}},
        Refused{"NodesPastTheLimitAreReportedOnce",
                root_with(R"("children": [{"id": "a", "children": [{"id": "b"}]}, {"id": "c"}])"),
                "/root/children/0/children/0",
                "more than 2 nodes",
                {.max_nodes = 2}}),
    [](const auto& info) { return info.param.name; });

// Problems of binding by name: classes, fields, handlers, node and controller ids.
INSTANTIATE_TEST_SUITE_P(
    Binding, RefusedScene,
    ::testing::Values(
        Refused{"UnknownClass", root_with(R"("controllers": [{"id": "m", "class": "Mirror"}])"),
                "/root/controllers/0/class", "unknown controller class \"Mirror\""},
        Refused{"ClassInWrongCase", root_with(R"("controllers": [{"id": "m", "class": "probe"}])"),
                "/root/controllers/0/class", "did you mean \"Probe\"?"},
        Refused{"UnknownReference", probe_with(R"("refs": {"Mirror": "app"})"),
                "/root/controllers/0/refs/Mirror",
                "class \"Probe\" has no panel reference \"Mirror\""},
        Refused{"ReferenceInWrongCase", probe_with(R"("refs": {"target": "app"})"),
                "/root/controllers/0/refs/target", "did you mean \"Target\"?"},
        Refused{"TextFieldAsReference", probe_with(R"("refs": {"title": "app"})"),
                "/root/controllers/0/refs/title", "has no panel reference \"title\""},
        Refused{"TextInWrongCase", probe_with(R"("values": {"Banner_id": "x"})"),
                "/root/controllers/0/values/Banner_id",
                "class \"Probe\" has no text field \"Banner_id\" (names are case-sensitive: did "
                "you mean \"banner_id\"?)"},
        Refused{"ReferenceToMissingNode", probe_with(R"("refs": {"Target": "nowhere"})"),
                "/root/controllers/0/refs/Target", "no node has the id \"nowhere\""},
        Refused{"ReferenceToAControllerId", probe_with(R"("refs": {"Target": "probe"})"),
                "/root/controllers/0/refs/Target", "no node has the id \"probe\""},
        Refused{"HandlerInWrongCase", press(R"([["probe", "four_Btn"]])"),
                "/root/button/onPress/0/1",
                "class \"Probe\" offers no handler \"four_Btn\" (names are case-sensitive: did "
                "you mean \"Four_Btn\"?)"},
        Refused{"UnknownHandler", press(R"([["probe", "Back"], ["probe", "Forward"]])"),
                "/root/button/onPress/1/1", "offers no handler \"Forward\""},
        Refused{"PairToANodeId", press(R"([["app", "Back"]])"), "/root/button/onPress/0/0",
                "no controller has the id \"app\""}),
    [](const auto& info) { return info.param.name; });

// Problems of layout and content: kinds and blocks.
INSTANTIATE_TEST_SUITE_P(
    Layout, RefusedScene,
    ::testing::Values(
        Refused{"KindInWrongCase", root_with(R"("kind": "Screen")"), "/root/kind",
                "unknown kind \"Screen\" (names are case-sensitive: did you mean \"screen\"?)"},
        Refused{"UnknownKind", root_with(R"("kind": "window")"), "/root/kind",
                "unknown kind \"window\" (one of group"},
        Refused{"ButtonKindWithoutAButton", root_with(R"("kind": "button")"), "/root/kind",
                "a node is of kind \"button\" exactly when it has a \"button\""},
        Refused{"UnknownBlock", root_with(R"("content": [{"picture": "x.png"}])"),
                "/root/content/0/picture", "unknown content block \"picture\""},
        Refused{"BlockOfTwoKeys", root_with(R"("content": [{"text": "a", "note": "b"}])"),
                "/root/content/0", "a content block has exactly one key for its type"},
        Refused{"BlockOfOnlyASource", root_with(R"("content": [{"source": "a.sheet:1"}])"),
                "/root/content/0", "a content block has exactly one key for its type"},
        Refused{"CheckNotText", root_with(R"("content": [{"formula": "x", "check": 1}])"),
                "/root/content/0/check", "\"check\""},
        Refused{"ShortTableRow", root_with(R"("content": [{"table": [["a", "b"], ["c"]]}])"),
                "/root/content/0/table/1", "a row of 1 cell, not 2 cells"},
        Refused{"LegendRowOfTwo", root_with(R"("content": [{"legend": [["$v$", "speed"]]}])"),
                "/root/content/0/legend/0", "a row of 2 cells, not 3 cells"},
        Refused{"FormulaNotText", root_with(R"("content": [{"formula": 2}])"),
                "/root/content/0/formula", "a formula block must be a string, not a number"}),
    [](const auto& info) { return info.param.name; });

// Input quoted in a message, and so printed by every tool, with its control and bidi
// characters escaped and a long value cut short: a scene cannot drive the terminal.
INSTANTIATE_TEST_SUITE_P(
    Quoting, RefusedScene,
    ::testing::Values(
        Refused{"UnknownKeyThatRetitlesTheTerminal", root_with(R"("\u001b]0;pwned\u0007": 1)"),
                "/root/\\x1b]0;pwned\\x07", "unknown key \"\\x1b]0;pwned\\x07\""},
        Refused{"DuplicateKeyOfAControl", root_with(R"("\u0007": 1, "\u0007": 2)"), "/root/\\x07",
                "duplicate key \"\\x07\""},
        Refused{"ClassThatReversesTheLine",
                root_with(R"("controllers": [{"id": "m", "class": "\u202eProbe"}])"),
                "/root/controllers/0/class", "unknown controller class \"\\u202eProbe\""},
        Refused{"ReferenceTargetWithAC1Control", probe_with(R"("refs": {"Target": "a\u009b2J"})"),
                "/root/controllers/0/refs/Target", "no node has the id \"a\\u009b2J\""},
        Refused{"PairIdThatClearsTheScreen", press(R"([["\u001b[2J", "Back"]])"),
                "/root/button/onPress/0/0", "no controller has the id \"\\x1b[2J\""},
        Refused{"HandlerThatForgesALine", press(R"([["probe", "Back\r\nerror: forged"]])"),
                "/root/button/onPress/0/1", "offers no handler \"Back\\x0d\\x0aerror: forged\""},
        // A backslash is doubled, so that the text "\x1b" cannot pass for an escape.
        Refused{"KeyWithABackslash", root_with(R"("a\\x1b": 1)"), "/root/a\\\\x1b",
                "unknown key \"a\\\\x1b\""},
        Refused{"LongKeyQuotedInPart", root_with("\"" + std::string(1000, 'k') + "\": 1"),
                "/root/" + std::string(64, 'k') + "... (1000 bytes)",
                "unknown key \"" + std::string(64, 'k') + "... (1000 bytes)\""},
        // Cut between characters: after "x", 64 bytes of "é" end in the middle of one.
        Refused{"LongTargetCutBetweenCharacters",
                probe_with(R"("refs": {"Target": "x)" + repeated("é", 40) + "\"}"),
                "/root/controllers/0/refs/Target",
                "no node has the id \"x" + repeated("é", 31) + "... (81 bytes)\""},
        // The parser's message quotes the text it read, escaped too, and cut in the middle
        // when long: its reason opens it, and the token where it stopped closes it.
        Refused{"ParserMessageQuotesEscaped", "{\"root\": {\"id\": \"\u202e\x01",
                "line 1, column 21", "last read: '\"\\u202e<U+0001>'"},
        Refused{"ParserMessageOfALongStringCutInTheMiddle",
                "{\"root\": {\"id\": \"" + std::string(100'000, 'a') + "\x01",
                "line 1, column 100018", "aaa ... aaa"}),
    [](const auto& info) { return info.param.name; });

// Each message bounds what it quotes, so many long keys make no large messages (a scene of
// 30 unknown keys of 1 MiB each once gave 63 MB of them).
TEST(RefusedScenes, LongKeysMakeShortMessages) {
    std::string members;
    for (char c = 'a'; c < 'a' + 30; ++c) {
        members += "\"" + std::string(1 << 20, c) + "\": 1, ";
    }
    auto result = load_scene(root_with(members + R"("active": true)"), probe_classes(),
                             {.max_bytes = 64u << 20});
    ASSERT_FALSE(result.ok());
    std::size_t bytes = 0;
    for (const Diagnostic& problem : result.problems()) {
        bytes += problem.to_string().size();
    }
    EXPECT_EQ(result.problems().size(), 30u);
    EXPECT_LT(bytes, 30u * 300);
}

// An author fixing a scene sees every problem at once, whichever stage of loading finds it,
// in the order of loading's steps: the tree in document order and each node's checks in
// turn, then references and texts, then pairs. The keys here come in byte order, as
// build-scene writes them, so a node's children come before its id and its own problems.
TEST(RefusedScenes, ListEveryProblemInTheOrderOfLoading) {
    auto result = load_scene(R"({"root": {
        "button": {"onPress": [["probe", "four_Btn"]], "Label": "Go"},
        "children": [{"kind": "window", "title": 1}, {"id": "app"}],
        "colour": "red",
        "controllers": [{"class": "Probe", "id": "probe",
                         "refs": {"Target": "nowhere", "Other": 5}}],
        "id": "app", "active": "yes"}})",
                             probe_classes());
    ASSERT_FALSE(result.ok());
    std::vector<std::string> places;
    for (const Diagnostic& problem : result.problems()) {
        places.push_back(problem.where);
    }
    const std::vector<std::string> expected = {
        "/root/colour",
        "/root/active",
        "/root/children/0",
        "/root/children/0/kind",
        "/root/children/0/title",
        "/root/children/1/id",
        "/root/controllers/0/refs/Other",
        "/root/controllers/0/refs/Target",
        "/root/button/Label",
        "/root/button/onPress/0/1",
    };
    EXPECT_EQ(places, expected) << listing(result.problems());
}

// At most 100 problems are listed: those of the tree first, then those of binding, each
// part in its order, however many more the scene has.
TEST(RefusedScenes, ListAHundredProblemsAtMost) {
    std::string keys;
    std::string refs;
    for (int i = 59; i >= 0; --i) {  // written backwards, listed in byte order
        const std::string name = (i < 10 ? "k0" : "k") + std::to_string(i);
        keys += "\"" + name + "\": 1, ";
        refs += (i == 59 ? "\"" : ", \"") + name + "\": \"app\"";
    }
    auto result = load_scene(probe_with(keys + R"("refs": {)" + refs + "}"), probe_classes());
    ASSERT_FALSE(result.ok());
    const std::vector<Diagnostic>& problems = result.problems();
    ASSERT_EQ(problems.size(), 100u);
    EXPECT_EQ(problems[0].where, "/root/controllers/0/k00");
    EXPECT_EQ(problems[59].where, "/root/controllers/0/k59");
    EXPECT_EQ(problems[60].where, "/root/controllers/0/refs/k00");
    EXPECT_EQ(problems[99].where, "/root/controllers/0/refs/k39");
}

// Nesting is refused while the text is read, so no depth of input reaches the stack.
TEST(RefusedScenes, DeepNestingWithoutACrash) {
    const std::size_t deep = 100'000;
    const std::string inputs[] = {
        std::string(deep, '['),
        std::string(deep, '[') + std::string(deep, ']'),
        [&] {
            std::string objects;
            for (std::size_t i = 0; i < deep; ++i) {
                objects += R"({"a":)";
            }
            return objects;
        }(),
        [&] {
            std::string nodes = R"({"root":)";
            for (std::size_t i = 0; i < deep; ++i) {
                nodes += R"({"id": "n", "children": [)";
            }
            return nodes;
        }(),
    };
    for (const std::string& input : inputs) {
        auto result = load_scene(input, probe_classes());
        ASSERT_FALSE(result.ok());
        ASSERT_EQ(result.problems().size(), 1u) << listing(result.problems());
        EXPECT_EQ(result.problems()[0].what, "nesting deeper than 128 levels")
            << input.substr(0, 40);
    }
}

TEST(RefusedScenes, DepthLimitIsInclusive) {
    auto at_limit = load_scene(std::string(128, '[') + std::string(128, ']'), probe_classes());
    ASSERT_FALSE(at_limit.ok());
    EXPECT_EQ(at_limit.problems()[0].what, "the scene must be an object, not an array");

    auto past_limit = load_scene(std::string(129, '[') + std::string(129, ']'), probe_classes());
    ASSERT_FALSE(past_limit.ok());
    EXPECT_EQ(past_limit.problems()[0].what, "nesting deeper than 128 levels");
}

}  // namespace
}  // namespace formulary
