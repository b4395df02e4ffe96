#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace formulary {

// One problem found in input: where (a line and column, or a JSON pointer) and what.
struct Diagnostic {
    std::string where;
    std::string what;

    std::string to_string() const { return where.empty() ? what : where + ": " + what; }
};

// A value, or the problems that kept it from being made.
template <class T>
class Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(std::vector<Diagnostic> problems) : state_(std::move(problems)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    T& value() { return std::get<T>(state_); }
    const std::vector<Diagnostic>& problems() const {
        return std::get<std::vector<Diagnostic>>(state_);
    }

private:
    std::variant<T, std::vector<Diagnostic>> state_;
};

}  // namespace formulary
