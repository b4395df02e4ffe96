#include "app/Driver.h"

#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace formulary {
namespace {

// Splits off the first word of `line`, leaving the rest without leading blanks.
std::string_view next_word(std::string_view& line) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    std::size_t end = line.find_first_of(" \t", start);
    std::string_view word = line.substr(start, end == std::string_view::npos ? end : end - start);
    line = end == std::string_view::npos ? std::string_view{} : line.substr(end);
    std::size_t rest = line.find_first_not_of(" \t");
    line = rest == std::string_view::npos ? std::string_view{} : line.substr(rest);
    return word;
}

enum class LineRead { Line, TooLong, End };

// Reads up to the next newline, which it drops, into `line`, keeping at most as many bytes
// as `buffer` holds less one: the rest of a longer line is read and thrown away as it comes,
// so that no line costs more memory than the bound. A last line needs no newline.
LineRead read_line(std::istream& in, std::vector<char>& buffer, std::string& line) {
    in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    auto read = static_cast<std::size_t>(in.gcount());
    if (in.fail() && !in.eof()) {  // the buffer is full, and the line goes on
        in.clear();
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        return LineRead::TooLong;
    }
    if (read == 0 && in.eof()) {
        return LineRead::End;
    }
    line.assign(buffer.data(), in.eof() ? read : read - 1);  // without its newline
    return LineRead::Line;
}

}  // namespace

Driver::Driver(Session& session, BufferLog& log, ScriptedAdPlugin& ads, std::ostream& out)
    : session_(session), engine_(session.engine()), log_(log), ads_(ads), out_(out) {}

void Driver::run(std::istream& in) {
    std::vector<char> buffer(max_line_bytes + 1);  // and the terminating NUL
    std::string line;
    std::size_t number = 0;
    for (LineRead read; (read = read_line(in, buffer, line)) != LineRead::End;) {
        ++number;
        if (read == LineRead::TooLong) {
            out_ << "error: line " << number << " is longer than " << max_line_bytes
                 << " bytes: skipped\n";
        } else {
            execute(line);
        }
        out_.flush();
    }
}

void Driver::execute(std::string_view line) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    std::string_view rest = line;
    std::string_view command = next_word(rest);
    if (command.empty() || command.front() == '#') {
        return;
    }
    std::string_view after_argument = rest;
    std::string_view argument = next_word(after_argument);
    bool one_argument = !argument.empty() && after_argument.empty();
    if (command == "press" && one_argument) {
        press(argument);
    } else if (command == "frame" && rest.empty()) {
        engine_.frame();
    } else if (command == "flags" && rest.empty()) {
        print_flags(false);
    } else if (command == "visible" && rest.empty()) {
        print_flags(true);
    } else if (command == "log" && rest.empty()) {
        print_log();
    } else if (command == "ads" && !rest.empty()) {
        ads(rest);
    } else if (command == "load" && !rest.empty()) {
        load(rest);
    } else {
        out_ << "error: unknown command: " << line << '\n';
    }
}

void Driver::press(std::string_view id) {
    const Node* node = engine_.find_node(id);
    if (node == nullptr) {
        out_ << "error: no node has the id " << id << '\n';
        return;
    }
    switch (engine_.press(*node)) {
        case PressOutcome::Delivered:
        case PressOutcome::Covered:  // the raw press refuses no covered button
            break;
        case PressOutcome::NotVisible:
            out_ << "ignored: " << id << " is not visible\n";
            break;
        case PressOutcome::NotAButton:
            out_ << "error: " << id << " is not a button\n";
            break;
    }
}

void Driver::print_flags(bool visibility) {
    engine_.for_each_node([&](const Node& node) {
        bool on = visibility ? node.is_visible() : node.is_active();
        out_ << node.id << (on ? " 1\n" : " 0\n");
    });
}

void Driver::ads(std::string_view arguments) {
    std::string_view what = next_word(arguments);
    if (what == "ready" && (arguments == "on" || arguments == "off")) {
        ads_.set_ready(arguments == "on");
    } else if (what == "calls" && arguments.empty()) {
        for (const std::string& call : ads_.take_calls()) {
            out_ << call << '\n';
        }
    } else if (what != "fail" || !ads_.fail_next(std::string(arguments))) {
        out_ << "error: unknown command: ads " << what << (arguments.empty() ? "" : " ")
             << arguments << '\n';
    }
}

// A scene change: nodes kept alive stay, the rest is replaced, and the new scene's first
// frame runs, as at start-up.
void Driver::load(std::string_view path) {
    for (const Diagnostic& problem : session_.load_file(std::string(path))) {
        out_ << "error: " << problem.to_string() << '\n';
    }
}

void Driver::print_log() {
    for (const std::string& line : log_.take()) {
        out_ << line << '\n';
    }
}

}  // namespace formulary
