// Paths a scene is loaded from that hold no scene file. Each is refused at once, without
// blocking (a FIFO with no writer would hang every tool that opens it), with its reason.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "engine/SceneLoader.h"
#include "tests/loader/ProbeClasses.h"

namespace formulary {
namespace {

namespace fs = std::filesystem;
using loader_test::probe_classes;

struct Unreadable {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // makes the path in `dir`
    std::string what;
    SceneLimits limits = {};
    bool as_another_user = false;  // root may read any file
};

void PrintTo(const Unreadable& unreadable, std::ostream* out) {
    *out << unreadable.name;
}

std::string first_problem(const fs::path& path, const SceneLimits& limits) {
    auto result = load_scene_file(path.string(), probe_classes(), limits);
    return result.ok() ? "loaded" : result.problems().front().to_string();
}

// The same, loaded by a process that has given up root, as a reader of the file would.
std::string first_problem_unprivileged(const fs::path& path, const SceneLimits& limits) {
    int channel[2];
    if (::pipe(channel) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const uid_t nobody = 65534;
        std::string problem = ::setgid(nobody) == 0 && ::setuid(nobody) == 0
                                  ? first_problem(path, limits)
                                  : "cannot give up root";
        [[maybe_unused]] ssize_t written = ::write(channel[1], problem.data(), problem.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string problem;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        problem.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    ::waitpid(child, nullptr, 0);
    return problem;
}

class UnreadableScene : public ::testing::TestWithParam<Unreadable> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("loader_tests_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::create_directories(dir_);
        fs::permissions(dir_, fs::perms::all);  // open to the unprivileged reader
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(UnreadableScene, IsRefusedWithItsReason) {
    const Unreadable& unreadable = GetParam();
    const fs::path path = unreadable.make(dir_);
    const std::string problem = unreadable.as_another_user && ::geteuid() == 0
                                    ? first_problem_unprivileged(path, unreadable.limits)
                                    : first_problem(path, unreadable.limits);
    EXPECT_EQ(problem, path.string() + ": " + unreadable.what);
}

fs::path scene_file(const fs::path& dir, const char* text) {
    std::ofstream(dir / "scene.json") << text;
    return dir / "scene.json";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnreadableScene,
    ::testing::Values(
        Unreadable{"Missing", [](const fs::path& dir) { return dir / "none.json"; },
                   "cannot open the file: no such file"},
        Unreadable{"Directory",
                   [](const fs::path& dir) {
                       fs::create_directory(dir / "scene.json");
                       return dir / "scene.json";
                   },
                   "cannot open the file: it is a directory, not a regular file"},
        Unreadable{"FifoWithNoWriter",
                   [](const fs::path& dir) {
                       ::mkfifo((dir / "scene.json").c_str(), 0600);
                       return dir / "scene.json";
                   },
                   "cannot open the file: it is a named pipe (FIFO), not a regular file"},
        Unreadable{"Device", [](const fs::path&) { return fs::path("/dev/zero"); },
                   "cannot open the file: it is a character device, not a regular file"},
        Unreadable{"SymlinkLoop",
                   [](const fs::path& dir) {
                       fs::create_symlink(dir / "b.json", dir / "a.json");
                       fs::create_symlink(dir / "a.json", dir / "b.json");
                       return dir / "a.json";
                   },
                   "cannot open the file: too many levels of symbolic links (a loop?)"},
        Unreadable{"PathThroughAFile",
                   [](const fs::path& dir) {
                       return scene_file(dir, R"({"root": {"id": "app"}})") / "scene.json";
                   },
                   "cannot open the file: a part of its path is not a directory"},
        Unreadable{"PermissionDenied",
                   [](const fs::path& dir) {
                       fs::path path = scene_file(dir, R"({"root": {"id": "app"}})");
                       fs::permissions(path, fs::perms::none);
                       return path;
                   },
                   "cannot open the file: permission denied",
                   {},
                   true},
        Unreadable{
            "TooLarge",
            [](const fs::path& dir) { return scene_file(dir, R"({"root": {"id": "app"}})"); },
            "the scene is 23 bytes, more than the limit of 16",
            {.max_bytes = 16}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace formulary
