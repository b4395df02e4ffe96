#pragma once

#include <string_view>

#include "engine/Log.h"

namespace formulary::web {

// The engine's errors on the browser's console, one line each, as console.error.
class ConsoleLog final : public LogSink {
public:
    void write(std::string_view line) override;
};

}  // namespace formulary::web
