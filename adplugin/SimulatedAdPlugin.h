#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "adplugin/PlatformAdPlugin.h"

namespace formulary {

// A plug-in that behaves as a real one would, with no network: once initialised, a placed
// banner stands at its anchor, and a requested interstitial becomes ready after a delay.
// Presenting it shows a full-screen advert until the user closes it, and, as ad networks
// cap them, no more than one in each `min_interval`, however often the app asks: within it
// a ready interstitial waits. Front ends draw what it shows.
class SimulatedAdPlugin final : public PlatformAdPlugin {
public:
    using Clock = std::chrono::steady_clock;
    using Banner = AdBanner;

    static constexpr Clock::duration default_interval = std::chrono::minutes(3);

    explicit SimulatedAdPlugin(Clock::duration ready_delay,
                               Clock::duration min_interval = default_interval,
                               std::function<Clock::time_point()> now = Clock::now);

    void initialize(const std::string& banner_unit, const std::string& interstitial_unit) override;
    void place_banner(int width, int height, AdPosition anchor, int margin,
                      const std::string& name) override;
    void request_interstitial() override;
    bool interstitial_ready() override;
    void present_interstitial() override;

    // What a front end draws.
    ShownAds shown() const override;
    const std::optional<Banner>& banner() const { return banner_; }
    bool interstitial_showing() const { return interstitial_ == Interstitial::Showing; }
    const std::string& banner_unit() const { return banner_unit_; }
    const std::string& interstitial_unit() const { return interstitial_unit_; }

    // The user closed the full-screen advert.
    void close_interstitial() override;

private:
    enum class Interstitial { None, Loading, Loaded, Showing };

    Clock::duration ready_delay_;
    Clock::duration min_interval_;
    std::function<Clock::time_point()> now_;
    bool initialized_ = false;
    std::string banner_unit_;
    std::string interstitial_unit_;
    std::optional<Banner> banner_;
    Interstitial interstitial_ = Interstitial::None;
    Clock::time_point requested_at_{};
    std::optional<Clock::time_point> last_shown_at_;
};

}  // namespace formulary
