#pragma once

#include <string>

namespace formulary {

// Where a banner stands on the screen.
enum class AdPosition { Top, TopCenter, Bottom, BottomCenter };

// "top-center" and the like, as the driver prints an anchor and the web page reads one.
constexpr const char* anchor_name(AdPosition anchor) {
    switch (anchor) {
        case AdPosition::Top:
            return "top";
        case AdPosition::TopCenter:
            return "top-center";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::BottomCenter:
            return "bottom-center";
    }
    return "unknown";
}

// The native side of the advertising plug-in, as AdService drives it. A simulated plug-in
// implements it on this platform; a real ad network's SDK would implement it elsewhere,
// and nothing of the app changes. An operation that fails raises.
class AdPlugin {
public:
    virtual void initialize(const std::string& banner_unit,
                            const std::string& interstitial_unit) = 0;
    virtual void place_banner(int width, int height, AdPosition anchor, int margin,
                              const std::string& name) = 0;
    virtual void request_interstitial() = 0;
    virtual bool interstitial_ready() = 0;
    virtual void present_interstitial() = 0;

protected:
    ~AdPlugin() = default;
};

}  // namespace formulary
