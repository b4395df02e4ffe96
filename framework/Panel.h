#pragma once

namespace formulary {

// A node of the screen tree as the app sees it: something shown or hidden as a whole.
// The app only ever sets the flag; whether a panel is visible (its own flag and all of its
// ancestors') is the engine's business, and the engine owns every panel.
class Panel {
public:
    explicit Panel(bool active = true) noexcept : active_(active) {}
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Setting the flag to the value it already has changes nothing and is no error.
    void set_active(bool active) noexcept { active_ = active; }
    bool is_active() const noexcept { return active_; }

protected:
    ~Panel() = default;

private:
    bool active_;
};

}  // namespace formulary
