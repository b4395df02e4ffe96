// The compiled scene: the same scene as the JSON it is made from, and refused whole when it
// is of another format or another build, or damaged. A page's content damaged alone is
// found when the page is first read, and shown as damaged, never decoded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>

#include "engine/ByteStream.h"
#include "engine/CompiledScene.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "tests/SceneState.h"
#include "tests/loader/ProbeClasses.h"

namespace formulary {
namespace {

namespace fs = std::filesystem;
using loader_test::probe_classes;

// A scene with something of each kind the compiled form keeps: a page id, flags, content of
// every block type, references, texts and a pair.
constexpr const char* scene_json = R"({"root": {"id": "app", "kind": "screen", "title": "Home",
    "base": true,
    "controllers": [{"id": "probe", "class": "Probe",
                     "refs": {"Target": "page"}, "values": {"title": "T"}}],
    "children": [
        {"id": "go", "kind": "button",
         "button": {"label": "Go", "onPress": [["probe", "Four_Btn"], ["probe", "Back"]]}},
        {"id": "page", "kind": "page", "page": "a/b", "active": false, "title": "P",
         "content": [{"heading": "H"}, {"text": "see $x$"}, {"formula": "x^2"},
                     {"note": "n"}, {"table": [["a", "b"], ["1", "2"]]},
                     {"legend": [["m", "mass", "kg"]]}]}]}})";

class CompiledScene : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = load_scene(scene_json, probe_classes());
        ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
        json_scene_ = std::move(loaded.value());
        compiled_ = compile_scene(*json_scene_, probe_classes());
        path_ = fs::temp_directory_path() / ("compiled_scene_" + std::to_string(::getpid()));
    }
    void TearDown() override { fs::remove(path_); }

    Result<std::unique_ptr<Scene>> load(const std::string& bytes,
                                        const ClassRegistry& classes = probe_classes()) {
        std::ofstream(path_, std::ios::binary) << bytes;
        return load_scene_file(path_.string(), classes);
    }

    std::string first_problem(const std::string& bytes,
                              const ClassRegistry& classes = probe_classes()) {
        auto result = load(bytes, classes);
        return result.ok() ? "loaded" : result.problems().front().to_string();
    }

    std::unique_ptr<Scene> json_scene_;
    std::string compiled_;
    fs::path path_;
};

TEST_F(CompiledScene, IsTheSameSceneAsItsJson) {
    auto loaded = load(compiled_);
    ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
    EXPECT_EQ(test::scene_state(*loaded.value()), test::scene_state(*json_scene_));
}

TEST_F(CompiledScene, KeepsContentAsStoredUntilItIsRead) {
    auto loaded = load(compiled_);
    ASSERT_TRUE(loaded.ok());
    // The file may go: the scene keeps it open for the content it has not read yet.
    fs::remove(path_);
    const Node& page = *loaded.value()->find_node("page");
    EXPECT_EQ(page.content.size(), 6u);
    EXPECT_EQ(page.content[4].rows, json_scene_->find_node("page")->content[4].rows);
    EXPECT_FALSE(page.content.damaged());
}

// Where the header stands: magic, version (4 bytes), stamp (8), tree bytes (8), tree
// checksum (8), content bytes (8).
constexpr std::size_t version_at = compiled_scene_magic.size();
constexpr std::size_t tree_at = version_at + 4 + 8 * 4;

// A tree changed and given the checksum of what it now holds, as a hostile file would be.
std::string with_tree_checksum(std::string compiled) {
    ByteWriter sum;
    const std::size_t tree_bytes =
        ByteReader(std::string_view(compiled).substr(tree_at - 24)).u64();
    sum.u64(checksum(std::string_view(compiled).substr(tree_at, tree_bytes)));
    compiled.replace(tree_at - 16, 8, sum.bytes());
    return compiled;
}

struct Damage {
    const char* name;
    std::string (*damage)(std::string compiled);
    std::string what;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedCompiledScene : public CompiledScene, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCompiledScene, IsRefusedWithWhatIsWrong) {
    EXPECT_EQ(first_problem(GetParam().damage(compiled_)),
              path_.string() + ": the compiled scene " + GetParam().what);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedCompiledScene,
    ::testing::Values(
        Damage{"EndsInItsHeader", [](std::string c) { return c.substr(0, tree_at - 1); },
               "is damaged: it ends within its header; build it again with build-scene"},
        Damage{"AnotherVersion",
               [](std::string c) {
                   c[version_at] = 7;
                   return c;
               },
               "is of format 7, and this build reads 1; build it again with build-scene"},
        Damage{"Truncated", [](std::string c) { return c.substr(0, c.size() - 1); },
               "is damaged: it is 1 bytes shorter than its header says; build it again with "
               "build-scene"},
        Damage{"Grown", [](std::string c) { return c + "x"; },
               "is damaged: it is 1 bytes longer than its header says; build it again with "
               "build-scene"},
        Damage{"ByteOfTheTreeChanged",
               [](std::string c) {
                   c[tree_at + 12] ^= 0x20;
                   return c;
               },
               "is damaged: its tree does not match its checksum; build it again with "
               "build-scene"},
        // The root's id, "app", given an escape: the checksum holds, the id is refused.
        Damage{"IdWithAControlUnderAGoodChecksum",
               [](std::string c) {
                   c[tree_at + 8 + 4] = '\x1b';
                   return with_tree_checksum(c);
               },
               "is damaged: its node 0 is damaged; build it again with build-scene"},
        Damage{"ReferenceToNoNodeUnderAGoodChecksum",
               [](std::string c) {
                   // The probe's one reference, to the page (node 2), made to node 9.
                   const std::size_t at = c.find(std::string("Target\x02\0\0\0", 10), tree_at);
                   c[at + 6] = 9;
                   return with_tree_checksum(c);
               },
               "is damaged: a panel reference names a node past its last; build it again "
               "with build-scene"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CompiledScene, OfAnotherBuildIsRefused) {
    EXPECT_EQ(first_problem(compiled_, app_classes()),
              path_.string() +
                  ": the compiled scene was made by another build, whose controller classes "
                  "differ from this one's; build it again with build-scene");
}

// The tree is checked at load; a page's content, which start-up does not read, when the
// page is first read: it shows as damaged, and what it held is not decoded.
TEST_F(CompiledScene, PageContentDamagedIsShownAsDamaged) {
    std::string damaged = compiled_;
    damaged[damaged.size() - 2] ^= 0x20;
    auto loaded = load(damaged);
    ASSERT_TRUE(loaded.ok()) << loaded.problems().front().to_string();
    const Node& page = *loaded.value()->find_node("page");
    ASSERT_EQ(page.content.size(), 1u);
    EXPECT_TRUE(page.content.damaged());
    EXPECT_EQ(page.content[0].type, Block::Type::Note);
}

}  // namespace
}  // namespace formulary
