#include "explore/StateSpace.h"

#include <deque>
#include <unordered_map>

#include "engine/Layout.h"

namespace formulary {
namespace {

struct StateHash {
    std::size_t operator()(const Engine::State& state) const {
        return std::hash<std::vector<bool>>()(state.flags) * 31 +
               std::hash<std::vector<bool>>()(state.started);
    }
};

// A press as the user makes it: the press, then the frame that follows it.
void press_and_settle(Engine& engine, const Node& button) {
    engine.press(button);
    engine.frame();
}

}  // namespace

StateSpace::StateSpace(Engine& engine, BufferLog& log, std::size_t max_states) : engine_(engine) {
    const Engine::State start = engine.snapshot();
    std::unordered_map<Engine::State, std::size_t, StateHash> index;
    states_.push_back(start);
    edges_.emplace_back();
    parent_.emplace_back(0, nullptr);
    index.emplace(start, 0);
    log.take();
    for (std::size_t current = 0; current < states_.size(); ++current) {
        engine.restore(states_[current]);
        const std::vector<const Node*> buttons = pressable_buttons(engine);
        for (const Node* button : buttons) {
            engine.restore(states_[current]);
            press_and_settle(engine, *button);
            ++presses_;
            Engine::State next = engine.snapshot();
            auto found = index.find(next);
            std::size_t to = 0;
            if (found != index.end()) {
                to = found->second;
            } else if (states_.size() < max_states) {
                to = states_.size();
                index.emplace(next, to);
                states_.push_back(std::move(next));
                edges_.emplace_back();
                parent_.emplace_back(current, button);
            } else {
                complete_ = false;
                continue;
            }
            edges_[current].push_back({button, to, log.take()});
        }
    }
    engine.restore(start);
}

std::vector<const Node*> StateSpace::path_to(std::size_t index) const {
    std::vector<const Node*> path;
    for (std::size_t at = index; at != 0; at = parent_[at].first) {
        path.insert(path.begin(), parent_[at].second);
    }
    return path;
}

std::optional<std::vector<const Node*>> find_path(Engine& engine,
                                                  const std::function<bool(Engine&)>& goal,
                                                  std::size_t max_states) {
    const Engine::State start = engine.snapshot();
    BufferLog trial_log;  // what trial presses report is not the reader's business
    LogSink& reader_log = engine.redirect_log(trial_log);
    struct Visit {
        Engine::State state;
        std::size_t from;
        const Node* button;
    };
    std::vector<Visit> visits = {{start, 0, nullptr}};
    std::unordered_map<Engine::State, std::size_t, StateHash> seen = {{start, 0}};
    std::optional<std::size_t> reached;
    for (std::size_t current = 0; current < visits.size() && !reached; ++current) {
        engine.restore(visits[current].state);
        if (goal(engine)) {
            reached = current;
            break;
        }
        const std::vector<const Node*> buttons = pressable_buttons(engine);
        for (const Node* button : buttons) {
            engine.restore(visits[current].state);
            press_and_settle(engine, *button);
            Engine::State next = engine.snapshot();
            if (seen.count(next) || visits.size() >= max_states) {
                continue;
            }
            seen.emplace(next, visits.size());
            visits.push_back({std::move(next), current, button});
        }
    }
    engine.restore(start);
    engine.redirect_log(reader_log);
    if (!reached) {
        return std::nullopt;
    }
    std::vector<const Node*> path;
    for (std::size_t at = *reached; at != 0; at = visits[at].from) {
        path.insert(path.begin(), visits[at].button);
    }
    return path;
}

}  // namespace formulary
