#include "engine/SceneNames.h"

namespace formulary {

bool is_valid_id(std::string_view id) {
    if (id.empty() || id.size() > 256) {
        return false;
    }
    for (std::size_t i = 0; i < id.size(); ++i) {
        const auto byte = static_cast<unsigned char>(id[i]);
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8, which the parser has checked.
        const bool c1 =
            byte == 0xC2 && i + 1 < id.size() && static_cast<unsigned char>(id[i + 1]) <= 0x9F;
        if (byte <= 0x20 || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
}

std::string pointer_step(std::string_view key) {
    std::string step;
    for (char c : excerpt(key)) {
        if (c == '~') {
            step += "~0";
        } else if (c == '/') {
            step += "~1";
        } else {
            step += c;
        }
    }
    return step;
}

}  // namespace formulary
