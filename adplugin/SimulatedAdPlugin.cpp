#include "adplugin/SimulatedAdPlugin.h"

#include <utility>

namespace formulary {

SimulatedAdPlugin::SimulatedAdPlugin(Clock::duration ready_delay, Clock::duration min_interval,
                                     std::function<Clock::time_point()> now)
    : ready_delay_(ready_delay), min_interval_(min_interval), now_(std::move(now)) {}

void SimulatedAdPlugin::initialize(const std::string& banner_unit,
                                   const std::string& interstitial_unit) {
    initialized_ = true;
    banner_unit_ = banner_unit;
    interstitial_unit_ = interstitial_unit;
}

// A banner of the same name replaces the one standing; before initialisation, as with a
// real network, nothing is shown.
void SimulatedAdPlugin::place_banner(int width, int height, AdPosition anchor, int margin,
                                     const std::string& name) {
    if (initialized_) {
        banner_ = Banner{width, height, anchor, margin, name};
    }
}

// One interstitial at a time: a request while one is loading, loaded or showing is ignored.
void SimulatedAdPlugin::request_interstitial() {
    if (initialized_ && interstitial_ == Interstitial::None) {
        interstitial_ = Interstitial::Loading;
        requested_at_ = now_();
    }
}

bool SimulatedAdPlugin::interstitial_ready() {
    if (interstitial_ == Interstitial::Loading && now_() - requested_at_ >= ready_delay_) {
        interstitial_ = Interstitial::Loaded;
    }
    return interstitial_ == Interstitial::Loaded;
}

void SimulatedAdPlugin::present_interstitial() {
    if (!interstitial_ready()) {
        return;
    }
    const Clock::time_point now = now_();
    if (last_shown_at_ && now - *last_shown_at_ < min_interval_) {
        return;
    }
    last_shown_at_ = now;
    interstitial_ = Interstitial::Showing;
}

ShownAds SimulatedAdPlugin::shown() const {
    return {banner_, interstitial_showing(), interstitial_unit_};
}

void SimulatedAdPlugin::close_interstitial() {
    if (interstitial_ == Interstitial::Showing) {
        interstitial_ = Interstitial::None;
    }
}

}  // namespace formulary
