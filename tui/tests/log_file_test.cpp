// Where the error log goes, how it falls back without following anything another user
// could have planted, and how lost lines are noticed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tui/LogFile.h"

namespace formulary::tui {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned mode_of(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(temporary);
    }
    void TearDown() override { fs::remove_all(root); }

    // A folder of each test's own: ctest runs the tests of this fixture side by side.
    const fs::path root =
        fs::path(::testing::TempDir()) /
        ("log-file-test-" +
         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
         std::to_string(::getpid()));
    const fs::path temporary = root / "tmp";
    const fs::path usual = temporary / ("formulary-" + std::to_string(::geteuid()));
    // What nobody must be able to make the log write to.
    const fs::path victim = root / "victim";
};

TEST(DefaultLogPath, FollowsTheXdgStateDirectoryThenHome) {
    EXPECT_EQ(default_log_path("/state", "/home/r"), "/state/formulary/formulary.log");
    EXPECT_EQ(default_log_path("", "/home/r"), "/home/r/.local/state/formulary/formulary.log");
    EXPECT_EQ(default_log_path(nullptr, "/home/r"), "/home/r/.local/state/formulary/formulary.log");
    EXPECT_EQ(default_log_path(nullptr, ""), "");
}

TEST_F(LogFileTest, OpensWhereAskedMakingItsFolder) {
    const fs::path asked = root / "sub" / "app.log";
    auto log = LogFile::open(asked, (root / "default.log").string(), temporary);
    EXPECT_EQ(log->path(), asked.string());
    EXPECT_TRUE(log->fell_back().empty());
    log->write("error: one");
    log->write("error: two");
    EXPECT_EQ(read(asked), "error: one\nerror: two\n");
    EXPECT_EQ(mode_of(asked), 0600u);
    EXPECT_TRUE(log->failure().empty());
}

TEST_F(LogFileTest, FallsBackToAPrivateFolderOfTheUsersAndSaysWhy) {
    auto log = LogFile::open({}, "/proc/no/such/place/formulary.log", temporary);
    EXPECT_EQ(log->path(), (usual / "formulary.log").string());
    EXPECT_NE(log->fell_back().find("/proc/no/such/place/formulary.log"), std::string::npos)
        << log->fell_back();
    log->write("error: kept");
    EXPECT_EQ(read(usual / "formulary.log"), "error: kept\n");
    EXPECT_EQ(mode_of(usual), 0700u);
    EXPECT_EQ(mode_of(usual / "formulary.log"), 0600u);
    // The next run finds its own folder and log there.
    auto again = LogFile::open({}, "/proc/no/such/place/formulary.log", temporary);
    EXPECT_EQ(again->path(), log->path());
}

// Whatever another user put at the usual place, the log lands in a fresh private folder and
// the file it points at is left alone.
TEST_F(LogFileTest, NeverWritesThroughWhatAnotherUserPlanted) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"the folder a link to another",
         [&] {
             fs::create_directories(root / "elsewhere");
             fs::create_symlink(root / "elsewhere", usual);
         }},
        {"the folder open to all",
         [&] {
             fs::create_directories(usual);
             fs::permissions(usual, fs::perms::all);
         }},
        {"the log a link to another file",
         [&] {
             fs::create_directories(usual);
             fs::permissions(usual, fs::perms::owner_all);
             fs::create_symlink(victim, usual / "formulary.log");
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        std::ofstream(victim) << "precious\n";
        c.plant();
        auto log = LogFile::open({}, "", temporary);
        log->write("error: where does this go");
        EXPECT_EQ(read(victim), "precious\n") << c.what;
        EXPECT_FALSE(fs::exists(root / "elsewhere" / "formulary.log")) << c.what;
        fs::path folder = fs::path(log->path()).parent_path();
        EXPECT_EQ(folder.filename().string().rfind(usual.filename().string() + "-", 0), 0u)
            << c.what << ": " << log->path();
        EXPECT_EQ(mode_of(folder), 0700u) << c.what;
        EXPECT_EQ(read(log->path()), "error: where does this go\n") << c.what;
    }
}

TEST_F(LogFileTest, ALineThatCannotBeWrittenIsReportedOnce) {
    auto log = LogFile::open("/dev/full", "", temporary);
    EXPECT_EQ(log->path(), "/dev/full");
    EXPECT_TRUE(log->failure().empty()) << "nothing lost yet";
    log->write("error: lost");
    EXPECT_EQ(log->failure(), "/dev/full: No space left on device");
    log->write("error: lost too");
    EXPECT_EQ(log->failure(), "/dev/full: No space left on device") << "the first cause kept";
}

}  // namespace
}  // namespace formulary::tui
