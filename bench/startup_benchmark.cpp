// Start-up to the first screen, side by side with `less` on the same content as plain text:
// each program runs in a terminal (a pseudo-terminal of 80x30), and the clock runs from
// the fork until the last row of its first screen has been written, the app's key line
// or less's prompt. The app starts from the compiled scene, and for comparison from the
// JSON; both for the shipped scene and for one of ten times its content. The plain texts
// are the scenes' pages as `formulary page` lays them out.
//
// Each runs with nothing in its environment but TERM, LANG (C.UTF-8) and HOME (a folder
// of the benchmark's own). Counters: peak_kib is the process's peak resident memory when
// its first screen is up, steady_kib its resident memory then (for the app: memory at
// start-up against steady state), cpu_ms the processor time of its whole run, quitting
// included, which a busy machine disturbs less than the clock.
//
// The build makes the files compared beside the shipped scene: the ten-times scene, both
// compiled, and their pages as plain text.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path scenes = FORMULARY_SCENES;
const fs::path work =
    fs::temp_directory_path() / ("startup_benchmark_" + std::to_string(::getpid()));

// A kibibyte figure of /proc/PID/status ("VmHWM", "VmRSS").
long status_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::atol(line.c_str() + field.size() + 1);
        }
    }
    return 0;
}

struct Run {
    double seconds = 0;
    long peak_kib = 0;
    long steady_kib = 0;
    double cpu_seconds = 0;  // its whole run, to its exit
    bool ok = false;
};

// Runs `argv` in an 80x30 terminal until `marker` is written, then quits it with `q`.
Run run_until(const std::vector<std::string>& argv, const std::string& marker) {
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 80;
    int master = -1;
    const Clock::time_point start = Clock::now();
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        const std::string home = "HOME=" + work.string();
        char* environment[] = {const_cast<char*>("TERM=xterm-256color"),
                               const_cast<char*>("LANG=C.UTF-8"), const_cast<char*>(home.c_str()),
                               nullptr};
        ::execve(args[0], args.data(), environment);
        ::_exit(127);
    }
    Run run;
    std::string seen;
    char buffer[65536];
    while (true) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10'000) <= 0) {
            break;
        }
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        // Only the tail can complete the marker, so that a long screen is not searched again.
        const std::size_t from = seen.size() > marker.size() ? seen.size() - marker.size() : 0;
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find(marker, from) != std::string::npos) {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.peak_kib = status_kib(child, "VmHWM");
            run.steady_kib = status_kib(child, "VmRSS");
            run.ok = true;
            break;
        }
    }
    [[maybe_unused]] ssize_t put = ::write(master, "q", 1);
    // Drained until it exits, so that it is not held up writing to a full terminal.
    for (pollfd ready{master, POLLIN, 0}; ::poll(&ready, 1, 2000) > 0;) {
        if (::read(master, buffer, sizeof buffer) <= 0) {
            break;
        }
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, WNOHANG, &usage) == 0) {
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
    }
    run.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    ::close(master);
    return run;
}

void time_start_up(benchmark::State& state, const std::vector<std::string>& argv,
                   const std::string& marker) {
    Run last;
    double cpu_seconds = 0;
    for (auto _ : state) {
        last = run_until(argv, marker);
        if (!last.ok) {
            state.SkipWithError(("no first screen from " + argv[0]).c_str());
            return;
        }
        state.SetIterationTime(last.seconds);
        cpu_seconds += last.cpu_seconds;
    }
    state.counters["peak_kib"] = static_cast<double>(last.peak_kib);
    state.counters["steady_kib"] = static_cast<double>(last.steady_kib);
    state.counters["cpu_ms"] = 1000 * cpu_seconds / static_cast<double>(state.iterations());
}

// The app, as a reader starts it: no adverts to wait for, its log and keeps in a folder of
// the benchmark's own.
std::vector<std::string> app(const fs::path& scene) {
    return {FORMULARY_APP, scene.string(), "--no-ads", "--log", (work / "log").string()};
}

std::vector<std::string> less(const fs::path& text) {
    return {"/usr/bin/less", text.string()};
}

constexpr const char* app_marker = "q quit";

void register_all() {
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string marker;
    };
    const std::vector<Case> cases = {
        {"less/shipped", less(scenes / "formulary.txt"), "formulary.txt"},
        {"app_compiled/shipped", app(scenes / "formulary.scene"), app_marker},
        {"app_json/shipped", app(scenes / "formulary.json"), app_marker},
        {"less/ten_times", less(scenes / "formulary-ten-times.txt"), "formulary-ten-times.txt"},
        {"app_compiled/ten_times", app(scenes / "formulary-ten-times.scene"), app_marker},
        {"app_json/ten_times", app(scenes / "formulary-ten-times.json"), app_marker},
    };
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(c.name, time_start_up, c.argv, c.marker)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(40)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
}

}  // namespace

int main(int argc, char** argv) {
    fs::create_directories(work);
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(work);
    return 0;
}
