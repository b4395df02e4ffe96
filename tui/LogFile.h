#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace formulary::tui {

// Where the log goes when nothing else is asked for: $XDG_STATE_HOME/formulary/, else
// ~/.local/state/formulary/, in formulary.log; empty when neither variable is set (or both
// are empty).
std::string default_log_path(const char* xdg_state_home, const char* home);

// The terminal app's error log: a file opened once, each line written whole as it comes.
// It says where it is, why it is not where it was meant to be, and why a line could not be
// written, so that the reader is told rather than losing lines unseen.
class LogFile final : public LogSink {
public:
    // The log at `requested` (its folder made if missing), else at default_log_path. When
    // that cannot be opened, the log falls back to formulary.log in a folder of the user's
    // own in `temporary` (formulary-UID, made 0700; one made afresh when that name is
    // taken by anything but a private folder of the user's), opened without following
    // links and created 0600, so that nobody else can point it at another file.
    static std::unique_ptr<LogFile> open(const std::string& requested,
                                         const std::string& default_path,
                                         const std::string& temporary);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    void write(std::string_view line) override;

    // The file's path; empty when no log could be opened anywhere.
    const std::string& path() const { return path_; }
    // Why the log is not where it was meant to be; empty when it is.
    const std::string& fell_back() const { return fell_back_; }
    // Why lines are lost: none could be opened, or the first that could not be written;
    // empty while every line was written.
    const std::string& failure() const { return failure_; }

private:
    LogFile() = default;

    int fd_ = -1;
    std::string path_;
    std::string fell_back_;
    std::string failure_;
};

// The log the app opens: `requested`, else the default place for this environment, with
// $TMPDIR (else /tmp) to fall back to.
std::unique_ptr<LogFile> open_log(const std::string& requested);

}  // namespace formulary::tui
