// Content written to harm the reader's terminal or clipboard, or to make the layout take
// unbounded time or memory: what reaches the screen and the clipboard stays inert, and one
// block's layout stays bounded.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "session/Session.h"
#include "tui/Clipboard.h"
#include "tui/Reader.h"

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

}  // namespace
}  // namespace formulary::tui
