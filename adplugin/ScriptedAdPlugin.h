#pragma once

#include <string>
#include <utility>
#include <vector>

#include "adplugin/PlatformAdPlugin.h"

namespace formulary {

// A plug-in for tests and the headless driver: it records every call as a line, answers
// InterstitialReady with what the script set, and can be told to fail a call. It shows
// nothing.
class ScriptedAdPlugin final : public PlatformAdPlugin {
public:
    void initialize(const std::string& banner_unit, const std::string& interstitial_unit) override;
    void place_banner(int width, int height, AdPosition anchor, int margin,
                      const std::string& name) override;
    void request_interstitial() override;
    bool interstitial_ready() override;
    void present_interstitial() override;
    ShownAds shown() const override { return {}; }
    void close_interstitial() override {}

    void set_ready(bool ready) { ready_ = ready; }

    // The next call of `operation` ("Initialize", "PlaceBanner", ...) raises after it is
    // recorded. Returns false for a name that is no operation.
    bool fail_next(const std::string& operation);

    // The calls since the last take, one line each, e.g. "InterstitialReady true".
    std::vector<std::string> take_calls() { return std::exchange(calls_, {}); }

private:
    void record(std::string call, const char* operation);

    bool ready_ = false;
    std::string failing_;
    std::vector<std::string> calls_;
};

}  // namespace formulary
