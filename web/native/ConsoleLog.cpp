#include "web/native/ConsoleLog.h"

#include <emscripten.h>

#include <string>

namespace formulary::web {
namespace {

EM_JS(void, console_error, (const char* line), { console.error(UTF8ToString(line)); });

}  // namespace

void ConsoleLog::write(std::string_view line) {
    console_error(std::string(line).c_str());
}

}  // namespace formulary::web
