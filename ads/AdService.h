#pragma once

#include <string>

#include "ads/AdPlugin.h"

namespace formulary {

// The app's face of the advertising plug-in: one instance for the whole process, reached
// through Instance(), which makes it on first use and never returns null. Each operation
// returns before the caller's next step; what the plug-in does afterwards (loading, showing)
// is its own work. An operation raises std::runtime_error if no native side is connected.
class AdService {
public:
    static AdService* Instance();

    void Initialize(const std::string& banner_unit, const std::string& interstitial_unit);
    void PlaceBanner(int width, int height, AdPosition anchor, int margin, const std::string& name);
    void RequestInterstitial();
    bool InterstitialReady();
    void PresentInterstitial();

private:
    AdService() = default;
    AdPlugin& native_side();
};

}  // namespace formulary
