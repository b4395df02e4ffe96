#pragma once

#include <string>

#include "session/Storage.h"

namespace formulary::web {

// The session's storage in the browser's local storage, each key under "formulary.". A
// browser may refuse it (private mode, a full quota, storage turned off): the session is
// told why and goes on.
class LocalStorage final : public Storage {
public:
    Read read(const std::string& key) override;
    std::string write(const std::string& key, const std::string& value) override;
};

}  // namespace formulary::web
