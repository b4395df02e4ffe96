// Content written to harm the reader's terminal or clipboard, or to make the layout take
// unbounded time or memory: what reaches the screen and the clipboard stays inert, and one
// block's layout stays bounded.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "session/Session.h"
#include "tui/BlockLayout.h"
#include "tui/BodyLayout.h"
#include "tui/Clipboard.h"
#include "tui/Reader.h"
#include "tui/Text.h"
#include "typeset/Formula.h"

namespace formulary::tui {
namespace {

// A session on a one-screen scene whose content is `blocks` (JSON).
std::unique_ptr<Session> scene_of(const std::string& blocks) {
    auto loaded =
        load_scene(R"({"root": {"id": "app", "kind": "screen", "title": "Hostile", "content": )" +
                       blocks + "}}",
                   app_classes());
    EXPECT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
    auto session = std::make_unique<Session>();
    session->load(std::move(loaded.value()));
    return session;
}

bool holds_control_or_override(std::string_view text) {
    return text.find('\x1b') != std::string_view::npos ||
           text.find('\r') != std::string_view::npos ||
           text.find("\u202e") != std::string_view::npos ||
           text.find("\u2066") != std::string_view::npos;
}

TEST(HostileContent, CopyPutsNothingOnTheClipboardOrStatusLineThatActs) {
    // ESC starts a terminal command, CR runs a pasted shell line, U+202E and U+2066 reorder
    // what follows them.
    auto session =
        scene_of(R"([{"formula": "x \u202e= y \u001b]52;c;AAAA\u0007 \r\n rm -rf ~ \u2066z"}])");
    std::vector<std::string> copied;
    Reader reader(*session, Charset::Unicode, {.copy = [&](std::string_view text) {
        copied.emplace_back(text);
        return true;
    }});
    reader.resize(80, 24);
    auto now = Reader::Clock::now();
    ASSERT_TRUE(reader.handle({Input::Kind::Char, U'c'}, now));
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_FALSE(holds_control_or_override(copied[0])) << copied[0];
    EXPECT_EQ(copied[0], "x = y ]52;c;AAAA    rm -rf ~ z");
    std::string status = plain_text(reader.rows(now).back().line);
    EXPECT_NE(status.find("Copied"), std::string::npos) << status;
    EXPECT_FALSE(holds_control_or_override(status)) << status;
}

TEST(HostileContent, ClipboardTextKeepsPrintableTextWhole) {
    EXPECT_EQ(clipboard_safe("\\frac{a}{b}\tα\u0085β"), "\\frac{a}{b} αβ");
    EXPECT_EQ(clipboard_safe("\xff"), "\uFFFD");
}

// What a message quotes from a scene (a key, a class name, an id) is shown, never obeyed.
TEST(HostileContent, QuotedTextIsEscapedAndCut) {
    struct Case {
        std::string text;
        std::size_t most;
        std::string shown;
    };
    const Case cases[] = {
        {"plain αβ", 200, "plain αβ"},
        {"\x1b]0;owned\x07", 200, "\\x1b]0;owned\\x07"},
        {"a\u009b31mb", 200, "a\\u009b31mb"},
        {"left \u202e right \u2066", 200, "left \\u202e right \\u2066"},
        {"bad \xff byte", 200, "bad \\xff byte"},
        {std::string(1000, 'k'), 10, "kkkkkkkkkk... (990 more bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escaped(c.text, c.most), c.shown) << c.shown;
    }
}

std::string repeated(std::string_view part, std::size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += part;
    }
    return out;
}

std::size_t bytes_of(const std::vector<Line>& lines) {
    std::size_t bytes = 0;
    for (const Line& line : lines) {
        bytes += plain_text(line).size();
    }
    return bytes;
}

// Each would take seconds to minutes, or hundreds of megabytes, if what a block produced
// grew faster than its text; bounded, each is a thousand lines at most.
TEST(HostileContent, NoBlockProducesMoreThanItsBound) {
    constexpr std::size_t kib = 1024;
    const std::string nested = repeated("\\frac{1}{", 390 * kib) + "x" + repeated("}", 48 * kib);
    struct Case {
        const char* what;
        ContentBlock block;
    };
    const Case cases[] = {
        {"a 256 KiB formula", {ContentBlock::Type::Formula, std::string(256 * kib, 'x'), {}}},
        {"a deeply nested formula", {ContentBlock::Type::Formula, nested, {}}},
        {"a formula of nested accents",
         {ContentBlock::Type::Formula, repeated("\\vec", 2 * kib), {}}},
        {"inline math that expands",
         {ContentBlock::Type::Text, concat({"$", repeated("\\vec", 720 * kib), " y$"}), {}}},
        {"many small formulas",
         {ContentBlock::Type::Text, repeated("$\\hat{\\hat{x}}$ ", 256 * kib), {}}},
        {"a 1 MiB word", {ContentBlock::Type::Text, std::string(1024 * kib, 'w'), {}}},
        {"a table of huge cells",
         {ContentBlock::Type::Table,
          {},
          {{"a", "b"},
           {std::string(256 * kib, 'c'), concat({"$", repeated("\\vec", 64 * kib), "$"})}}}},
    };
    constexpr int width = 78;
    for (const Case& c : cases) {
        std::vector<Line> lines = layout_block(c.block, width, Charset::Unicode);
        EXPECT_LE(lines.size(), max_block_lines) << c.what;
        EXPECT_LE(bytes_of(lines), max_block_lines * (4 * width + 1)) << c.what;
        for (const Line& line : lines) {
            ASSERT_LE(line_width(line), width) << c.what;
        }
    }
}

TEST(HostileContent, AHugeButtonLabelTakesAFewLines) {
    for (const std::string& label : {std::string(1 << 20, 'l'), repeated("日本", 1 << 20)}) {
        ScreenModel screen;
        ScreenItem button;
        button.kind = ScreenItem::Kind::Button;
        button.ref = {"huge", 1};
        button.label = label;
        screen.body.push_back(button);
        BodyLayout body = layout_body(screen, 78, Charset::Unicode);
        EXPECT_LE(body.lines.size(), 3u);
        ASSERT_EQ(body.targets.size(), 1u);
        for (const Line& line : body.lines) {
            EXPECT_LE(line_width(line), 78);
        }
    }
}

// Math within the bounds is typeset as before; past them it is shown as written, never lost.
TEST(HostileContent, MathPastItsBoundsIsShownAsWritten) {
    const std::string big = concat({"\\sqrt{", repeated("x+", max_formula_bytes), "}"});
    EXPECT_TRUE(can_typeset("\\frac{a}{b}"));
    EXPECT_FALSE(can_typeset(big));
    EXPECT_FALSE(can_typeset(repeated("\\,", 4 * max_formula_commands)));
    EXPECT_EQ(inline_text("a $x^2$ b", Charset::Unicode), "a x² b");
    EXPECT_EQ(math_as_source("a $\\$x^2$ b", Formulas::All), "a \\$\\\\\\$x^2\\$ b");
    EXPECT_EQ(inline_text(math_as_source("a $\\$x^2$ b", Formulas::All), Charset::Unicode),
              "a $\\$x^2$ b");
    std::string shown = inline_text(concat({"$", big, "$"}), Charset::Unicode);
    EXPECT_EQ(shown.rfind("$\\sqrt{x+x+", 0), 0u) << shown.substr(0, 40);
}

}  // namespace
}  // namespace formulary::tui
