#include "adplugin/ScriptedAdPlugin.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace formulary {

void ScriptedAdPlugin::record(std::string call, const char* operation) {
    calls_.push_back(std::move(call));
    if (failing_ == operation) {
        failing_.clear();
        throw std::runtime_error(std::string("advertising plug-in: ") + operation + " failed");
    }
}

bool ScriptedAdPlugin::fail_next(const std::string& operation) {
    static constexpr std::array<const char*, 5> operations = {
        "Initialize", "PlaceBanner", "RequestInterstitial", "InterstitialReady",
        "PresentInterstitial"};
    for (const char* name : operations) {
        if (operation == name) {
            failing_ = operation;
            return true;
        }
    }
    return false;
}

void ScriptedAdPlugin::initialize(const std::string& banner_unit,
                                  const std::string& interstitial_unit) {
    record("Initialize " + banner_unit + " " + interstitial_unit, "Initialize");
}

void ScriptedAdPlugin::place_banner(int width, int height, AdPosition anchor, int margin,
                                    const std::string& name) {
    record("PlaceBanner " + std::to_string(width) + " " + std::to_string(height) + " " +
               anchor_name(anchor) + " " + std::to_string(margin) + " " + name,
           "PlaceBanner");
}

void ScriptedAdPlugin::request_interstitial() {
    record("RequestInterstitial", "RequestInterstitial");
}

bool ScriptedAdPlugin::interstitial_ready() {
    record(ready_ ? "InterstitialReady true" : "InterstitialReady false", "InterstitialReady");
    return ready_;
}

void ScriptedAdPlugin::present_interstitial() {
    record("PresentInterstitial", "PresentInterstitial");
}

}  // namespace formulary
