#include "ads/AdService.h"

#include <stdexcept>

namespace formulary {
namespace {

// Set by the platform on the engine's thread, which is the only thread that uses it.
AdPlugin* connected_plugin = nullptr;

}  // namespace

void connect_ad_plugin(AdPlugin* native_side) {
    connected_plugin = native_side;
}

AdService* AdService::Instance() {
    static AdService instance;
    return &instance;
}

AdPlugin& AdService::native_side() {
    if (connected_plugin == nullptr) {
        throw std::runtime_error("advertising plug-in: no native side is connected");
    }
    return *connected_plugin;
}

void AdService::Initialize(const std::string& banner_unit, const std::string& interstitial_unit) {
    native_side().initialize(banner_unit, interstitial_unit);
}

void AdService::PlaceBanner(int width, int height, AdPosition anchor, int margin,
                            const std::string& name) {
    native_side().place_banner(width, height, anchor, margin, name);
}

void AdService::RequestInterstitial() {
    native_side().request_interstitial();
}

bool AdService::InterstitialReady() {
    return native_side().interstitial_ready();
}

void AdService::PresentInterstitial() {
    native_side().present_interstitial();
}

}  // namespace formulary
