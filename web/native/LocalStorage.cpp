#include "web/native/LocalStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace formulary::web {
namespace {

// What follows is JavaScript, which clang-format would break.
// clang-format off
// Each returns a string the caller frees: the value read, or an error. The first byte says
// which: 'v' a value, 'n' nothing stored, 'e' an error.
EM_JS(char*, storage_get, (const char* key), {
    let answer;
    try {
        const value = globalThis.localStorage.getItem("formulary." + UTF8ToString(key));
        answer = value === null ? "n" : "v" + value;
    } catch (error) {
        answer = "e" + String(error && error.message || error);
    }
    const size = lengthBytesUTF8(answer) + 1;
    const text = _malloc(size);
    stringToUTF8(answer, text, size);
    return text;
});

EM_JS(char*, storage_set, (const char* key, const char* value), {
    let answer = "";
    try {
        globalThis.localStorage.setItem("formulary." + UTF8ToString(key), UTF8ToString(value));
    } catch (error) {
        answer = String(error && error.message || error) || "refused";
    }
    const size = lengthBytesUTF8(answer) + 1;
    const text = _malloc(size);
    stringToUTF8(answer, text, size);
    return text;
});

// clang-format on

std::string take(char* text) {
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

Storage::Read LocalStorage::read(const std::string& key) {
    std::string answer = take(storage_get(key.c_str()));
    switch (answer.empty() ? 'e' : answer[0]) {
        case 'v':
            return {answer.substr(1), {}};
        case 'n':
            return {std::nullopt, {}};
        default:
            return {std::nullopt, "the browser's storage cannot be read: " + answer.substr(1)};
    }
}

std::string LocalStorage::write(const std::string& key, const std::string& value) {
    std::string problem = take(storage_set(key.c_str(), value.c_str()));
    return problem.empty() ? problem : "the browser's storage refused it: " + problem;
}

}  // namespace formulary::web
