#include "web/native/WebSession.h"

#include <chrono>

#include "adplugin/SimulatedAdPlugin.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "web/native/ConsoleLog.h"
#include "web/native/LocalStorage.h"
#include "web/native/ModelJson.h"

namespace formulary::web {
namespace {

using json = nlohmann::json;

SimulatedAdPlugin::Clock::duration seconds(double count) {
    return std::chrono::duration_cast<SimulatedAdPlugin::Clock::duration>(
        std::chrono::duration<double>(count < 0 ? 0 : count));
}

// No ad network is reachable from here: the simulated plug-in stands in for one, as it does
// in the terminal, and the page draws what it shows.
std::unique_ptr<PlatformAdPlugin> web_ads(const WebOptions& options) {
    return std::make_unique<SimulatedAdPlugin>(seconds(options.ad_delay_seconds),
                                               seconds(options.ad_interval_seconds));
}

const char* press_name(PressResult result) {
    switch (result) {
        case PressResult::Pressed:
            return "pressed";
        case PressResult::NotPressable:
            return "not-pressable";
        case PressResult::Unknown:
            return "unknown";
        case PressResult::Stale:
            return "stale";
    }
    return "unknown";
}

const char* go_to_name(GoToResult result) {
    switch (result) {
        case GoToResult::Arrived:
            return "arrived";
        case GoToResult::AlreadyThere:
            return "already-there";
        case GoToResult::Unreachable:
            return "unreachable";
        case GoToResult::Unknown:
            return "unknown";
    }
    return "unknown";
}

}  // namespace

WebSession::WebSession(WebOptions options)
    : session_({.log = std::make_unique<ConsoleLog>(),
                .ads = web_ads(options),
                .storage = std::make_unique<LocalStorage>()}) {
    subscription_ =
        session_.listen([this](const SessionEvent& event) { events_.push_back(event); });
}

std::string WebSession::load(const std::string& scene_json) {
    auto loaded = load_scene(scene_json, app_classes());
    if (!loaded.ok()) {
        std::string problems;
        for (const Diagnostic& problem : loaded.problems()) {
            problems += problem.to_string() + "\n";
        }
        return problems;
    }
    session_.load(std::move(loaded.value()));
    return {};
}

std::string WebSession::screen() {
    const ScreenModel& model = session_.screen();
    if (content_generation_ != model.generation) {
        content_.clear();
        content_generation_ = model.generation;
    }
    for (const ScreenItem& item : model.body) {
        if (!item.blocks.empty()) {
            content_.emplace(item.ref.id, item.blocks);
        }
    }
    return screen_json(model).dump();
}

std::string WebSession::content(const std::string& id) const {
    auto found = content_.find(id);
    return found == content_.end() ? "[]" : blocks_json(found->second).dump();
}

std::string WebSession::press(const std::string& id, double generation) {
    return press_name(session_.press({id, static_cast<std::uint64_t>(generation)}));
}

std::string WebSession::go_to(const std::string& id) {
    return go_to_name(session_.go_to(id));
}

std::string WebSession::back() {
    std::optional<ReadingPosition> position = session_.back();
    if (!position) {
        return "null";
    }
    return json{
        {"focus", position->focus}, {"block", position->block}, {"scroll", position->scroll}}
        .dump();
}

void WebSession::note_position(const std::string& focus, int block, int scroll) {
    session_.note_position({focus, block, scroll});
}

std::string WebSession::search(const std::string& query, int limit) {
    return search_json(session_.search(query, limit < 1 ? 1 : static_cast<std::size_t>(limit)))
        .dump();
}

bool WebSession::set_favourite(const std::string& id, bool favourite) {
    return session_.set_favourite(id, favourite);
}

std::string WebSession::favourites() const {
    return entries_json(session_.favourites()).dump();
}

std::string WebSession::recent() const {
    return entries_json(session_.recent()).dump();
}

std::string WebSession::take_events() {
    json out = json::array();
    for (const SessionEvent& event : std::exchange(events_, {})) {
        out.push_back(event_json(event));
    }
    return out.dump();
}

}  // namespace formulary::web
