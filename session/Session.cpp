#include "session/Session.h"

#include "adplugin/QuietAdPlugin.h"
#include "engine/Layout.h"
#include "engine/ReaderPress.h"
#include "engine/SceneLoader.h"
#include "engine/StateSpace.h"
#include "registry/AppClasses.h"
#include "session/Places.h"
#include "session/ScreenModelBuilder.h"

namespace formulary {
namespace {

// Screens the history keeps; the oldest go first.
constexpr std::size_t max_history = 100;

template <class T, class Default>
std::unique_ptr<T> or_else(std::unique_ptr<T> given) {
    return given ? std::move(given) : std::make_unique<Default>();
}

}  // namespace

Session::Session(SessionOptions options)
    : log_(or_else<LogSink, BufferLog>(std::move(options.log))),
      ads_(or_else<PlatformAdPlugin, QuietAdPlugin>(std::move(options.ads))),
      storage_(or_else<Storage, MemoryStorage>(std::move(options.storage))),
      max_trial_states_(options.max_trial_states),
      services_(*ads_),
      engine_(*log_),
      favourites_("favourites", "favourites", 1000),
      recent_("recent", "recent pages", options.recent_pages) {
    engine_.lend(&services_.live, &services_.on_trial);
    for (KeptPages* list : {&favourites_, &recent_}) {
        if (std::optional<std::string> problem = list->load(*storage_)) {
            tell(std::move(*problem));
        }
        // A damaged list is replaced at once, its text kept aside, so that the damage is
        // told once rather than at every start until the list next changes.
        if (list->damaged()) {
            save(*list);
        }
    }
}

Session::~Session() = default;

void Session::load(std::unique_ptr<Scene> scene) {
    index_.reset();
    content_.clear();
    history_.clear();
    place_ = {};
    position_ = {};
    home_ = nullptr;
    engine_.load(std::move(scene));
    ++generation_;
    engine_.frame();
    home_ = top_screen(engine_);
    settle(Cause::Load);
}

std::vector<Diagnostic> Session::load_file(const std::string& path) {
    auto loaded = load_scene_file(path, app_classes());
    if (!loaded.ok()) {
        return loaded.problems();
    }
    load(std::move(loaded.value()));
    return {};
}

const ScreenModel& Session::screen() {
    if (!model_built_ || model_.revision != revision_) {
        model_ = build_screen_model(engine_, generation_, home_, ads_seen_, &content_);
        model_.revision = revision_;
        model_built_ = true;
    }
    return model_;
}

PressResult Session::press(const ItemRef& button) {
    if (button.generation != generation_) {
        return PressResult::Stale;
    }
    const Node* node = engine_.find_node(button.id);
    if (node == nullptr) {
        return PressResult::Unknown;
    }
    if (press_as_reader(engine_, *node) != PressOutcome::Delivered) {
        return PressResult::NotPressable;
    }
    settle(Cause::Move);
    return PressResult::Pressed;
}

// Presses, as the reader would, the fewest buttons that make `goal` hold; false, with
// nothing pressed, when no way is found.
bool Session::reach(const std::function<bool(const Engine&)>& goal) {
    auto path = find_path(engine_, goal, max_trial_states_);
    if (!path) {
        return false;
    }
    for (const Node* button : *path) {
        if (press_as_reader(engine_, *button) != PressOutcome::Delivered) {
            break;
        }
    }
    return goal(engine_);
}

GoToResult Session::go_to(std::string_view id) {
    const Node* place = find_place(engine_, id);
    if (place == nullptr) {
        return GoToResult::Unknown;
    }
    if (is_shown(engine_, *place)) {
        return GoToResult::AlreadyThere;
    }
    bool arrived = reach([&](const Engine& e) { return is_shown(e, *place); });
    settle(Cause::Move);
    return arrived ? GoToResult::Arrived : GoToResult::Unreachable;
}

std::optional<ReadingPosition> Session::back() {
    if (history_.empty()) {
        return std::nullopt;
    }
    Visit visit = std::move(history_.back());
    history_.pop_back();
    bool arrived = reach([&](const Engine& e) {
        const Node* top = top_screen(e);
        if (top == nullptr || top->id != visit.place.top) {
            return false;
        }
        for (const std::string& id : visit.place.shown) {
            const Node* text = e.find_node(id);
            if (text == nullptr || !text->is_visible()) {
                return false;
            }
        }
        return true;
    });
    settle(Cause::Back);
    if (!arrived) {
        tell("The screen before cannot be reached from here");
        return std::nullopt;
    }
    position_ = visit.position;
    return visit.position;
}

SearchResults Session::search(std::string_view query, std::size_t limit) {
    prepare_search();
    return index_->find(query, limit);
}

void Session::prepare_search() {
    if (!index_) {
        index_.emplace(engine_, home_, generation_);
    }
}

bool Session::tick() {
    ShownAds shown = ads_->shown();
    if (shown == ads_seen_) {
        return false;
    }
    ads_seen_ = std::move(shown);
    ++revision_;
    return true;
}

void Session::close_interstitial() {
    ads_->close_interstitial();
    tick();
}

bool Session::is_favourite(std::string_view id) const {
    const Node* place = find_place(engine_, id);
    return favourites_.contains(place != nullptr ? page_id_of(*place) : id);
}

bool Session::set_favourite(std::string_view id, bool favourite) {
    const Node* place = find_place(engine_, id);
    if (place == nullptr) {
        // A favourite of a page the scene no longer has can still be taken away.
        if (!favourite && favourites_.remove(id)) {
            save(favourites_);
            return true;
        }
        return false;
    }
    const std::string& page_id = page_id_of(*place);
    if (favourite ? favourites_.add(page_id) : favourites_.remove(page_id)) {
        save(favourites_);
    }
    return true;
}

std::vector<PageEntry> Session::favourites() const {
    return entries(favourites_.ids());
}

std::vector<PageEntry> Session::recent() const {
    return entries(recent_.ids());
}

std::vector<PageEntry> Session::entries(const std::vector<std::string>& ids) const {
    std::vector<PageEntry> out;
    for (const std::string& id : ids) {
        if (const Node* place = find_place(engine_, id)) {
            PageEntry entry{id, place->title, {}};
            for (const Node* screen : path_to(home_, *place)) {
                entry.breadcrumb.push_back(screen->title);
            }
            out.push_back(std::move(entry));
        }
    }
    return out;
}

Subscription Session::listen(std::function<void(const SessionEvent&)> listener) {
    const std::uint64_t id = next_listener_++;
    listeners_.emplace_back(id, std::move(listener));
    for (const SessionEvent& event : std::exchange(waiting_, {})) {
        emit(event);
    }
    return Subscription(this, id);
}

Subscription::Subscription(Subscription&& other) noexcept
    : session_(std::exchange(other.session_, nullptr)), id_(other.id_) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        Subscription gone(std::move(*this));
        session_ = std::exchange(other.session_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

Subscription::~Subscription() {
    if (session_ != nullptr) {
        std::erase_if(session_->listeners_,
                      [&](const auto& listener) { return listener.first == id_; });
    }
}

Session::Place Session::place_now() const {
    Place place;
    const Node* top = top_screen(engine_);
    if (top == nullptr) {
        return place;
    }
    place.top = top->id;
    engine_.for_each_node([&](const Node& node) {
        if (node.kind == NodeKind::Text && is_place(node) && node.is_visible() &&
            covering_ancestor(node) == top) {
            place.shown.push_back(node.id);
        }
    });
    return place;
}

// After anything that may have changed the screen: a new revision for the model, the
// screen left kept in the history, the top screen's change told and kept as a recent page.
void Session::settle(Cause cause) {
    ++revision_;
    ads_seen_ = ads_->shown();
    Place now = place_now();
    if (now == place_) {
        return;
    }
    std::string from = place_.top;
    if (cause == Cause::Move && !place_.top.empty()) {
        history_.push_back({std::move(place_), std::move(position_)});
        if (history_.size() > max_history) {
            history_.erase(history_.begin());
        }
    }
    position_ = {};
    place_ = std::move(now);
    if (from == place_.top) {
        return;
    }
    const Node* before = from.empty() ? nullptr : engine_.find_node(from);
    const Node* top = place_.top.empty() ? nullptr : engine_.find_node(place_.top);
    if (cause != Cause::Load && top != nullptr && recent_.bring_to_front(page_id_of(*top))) {
        save(recent_);
    }
    emit({SessionEvent::Kind::TopScreenChanged,
          before ? page_id_of(*before) : "",
          top ? page_id_of(*top) : "",
          {}});
}

void Session::save(KeptPages& list) {
    if (std::optional<std::string> problem = list.save(*storage_)) {
        tell(std::move(*problem));
    }
}

void Session::tell(std::string message) {
    emit({SessionEvent::Kind::Message, {}, {}, std::move(message)});
}

void Session::emit(SessionEvent event) {
    if (listeners_.empty()) {
        if (event.kind == SessionEvent::Kind::Message) {
            waiting_.push_back(std::move(event));
        }
        return;
    }
    for (const auto& [id, listener] : listeners_) {
        listener(event);
    }
}

}  // namespace formulary
