// `formulary build-scene` run as a process on outputs it must not write: it says why, exits
// non-zero and leaves whatever was at the output path as it was, with nothing beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Unwritable {
    const char* name;
    std::function<void(const fs::path& out)> make;  // puts something at the output path
    std::string err;                                // a part of standard error
    std::string limits = {};                        // shell commands run before build-scene
};

void PrintTo(const Unwritable& unwritable, std::ostream* out) {
    *out << unwritable.name;
}

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// What is at `path`, to compare before and after: its mode, its device and, for a file,
// its size and a hash of its bytes.
std::string state_of(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    std::string state =
        "mode " + std::to_string(info.st_mode) + ", device " + std::to_string(info.st_rdev);
    if (S_ISREG(info.st_mode)) {
        const std::string bytes = read_file(path);
        state += ", " + std::to_string(bytes.size()) + " bytes hashed " +
                 std::to_string(std::hash<std::string>{}(bytes));
    }
    return state;
}

class BuildScene : public ::testing::TestWithParam<Unwritable> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("build_scene_tests_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(BuildScene, RefusesAndLeavesTheOutputAsItWas) {
    const Unwritable& unwritable = GetParam();
    const fs::path out = dir_ / "scene.json";
    unwritable.make(out);
    const std::string before = state_of(out);
    std::string command = "(" + unwritable.limits + " '" FORMULARY_APP "' build-scene '" +
                          FORMULARY_CONTENT + "' '" + out.string() + "') 2> '" +
                          (dir_ / "err").string() + "'";

    int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    const std::string err = read_file(dir_ / "err");
    EXPECT_EQ(WEXITSTATUS(status), 2) << err;
    EXPECT_NE(err.find("error: " + out.string() + ": " + unwritable.err), std::string::npos) << err;
    EXPECT_EQ(state_of(out), before);
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        beside.push_back(entry.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"err", "scene.json"}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, BuildScene,
    ::testing::Values(
        // A device that answers every write with "no space left", made here rather than
        // /dev/full itself, which a faulty build-scene run as root would replace.
        Unwritable{"FullDevice",
                   [](const fs::path& out) {
                       if (::mknod(out.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
                           fs::create_symlink("/dev/full", out);
                       }
                   },
                   "cannot write the file: it is a"},
        Unwritable{"Directory", [](const fs::path& out) { fs::create_directory(out); },
                   "cannot write the file: it is a directory, not a regular file"},
        // A disk that fills up: the limit on file size makes writes past it fail.
        Unwritable{
            "DiskFull", [](const fs::path& out) { std::ofstream(out) << "the scene of before\n"; },
            "cannot write the file: writing: File too large", "trap '' XFSZ; ulimit -f 64;"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
