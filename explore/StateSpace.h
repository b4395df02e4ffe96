#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace formulary {

// The states a user can reach from where a scene stands, found breadth first: from each
// state, every button the user can press (visible and uncovered) is pressed, and the frame
// that follows is run. Exploring leaves the engine in the state it started from.
class StateSpace {
public:
    struct Edge {
        const Node* button;
        std::size_t to;
        std::vector<std::string> log;  // what the press and its frame logged
    };

    StateSpace(Engine& engine, BufferLog& log, std::size_t max_states);

    std::size_t size() const { return states_.size(); }
    // False when the bound on states stopped the search before every state was seen.
    bool complete() const { return complete_; }
    std::size_t presses() const { return presses_; }

    const Engine::State& state(std::size_t index) const { return states_[index]; }
    // The shortest run of presses from the start to state `index`.
    std::vector<const Node*> path_to(std::size_t index) const;
    const std::vector<Edge>& edges(std::size_t index) const { return edges_[index]; }

    // Puts the engine in state `index`, to look at it.
    void enter(std::size_t index) { engine_.restore(states_[index]); }

private:
    Engine& engine_;
    std::vector<Engine::State> states_;
    std::vector<std::vector<Edge>> edges_;
    std::vector<std::pair<std::size_t, const Node*>> parent_;  // the press that found a state
    bool complete_ = true;
    std::size_t presses_ = 0;
};

// The presses that take the scene from where it stands to the nearest state where `goal`
// holds, or nothing if no such state lies within `max_states`. The engine is left where
// it was, and what the trial presses log is dropped.
std::optional<std::vector<const Node*>> find_path(Engine& engine,
                                                  const std::function<bool(Engine&)>& goal,
                                                  std::size_t max_states = 200'000);

}  // namespace formulary
