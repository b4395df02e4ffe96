#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "session/ScreenModel.h"
#include "session/SearchHit.h"
#include "session/Session.h"

namespace formulary::web {

// The session's values as the page reads them: plain JSON, one crossing from WebAssembly
// to JavaScript per action. Text that may hold inline math comes as pieces, each
// ["t", text] or ["m", latex], so that the page never reads `$` itself.

nlohmann::json inline_pieces(std::string_view source);

// The screen without the content of its items: an item says how many blocks it has, and
// the page asks for them once per scene (content never changes while a scene is loaded).
nlohmann::json screen_json(const ScreenModel& model);
nlohmann::json blocks_json(const ContentBlocks& blocks);

nlohmann::json search_json(const SearchResults& results);
nlohmann::json entries_json(const std::vector<PageEntry>& entries);
nlohmann::json event_json(const SessionEvent& event);

}  // namespace formulary::web
