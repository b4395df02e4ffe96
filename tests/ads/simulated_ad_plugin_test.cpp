// The simulated plug-in as a front end meets it: ready after its delay, and capped as ad
// networks cap interstitials, however often the app asks.

#include <gtest/gtest.h>

#include "adplugin/SimulatedAdPlugin.h"

namespace formulary {
namespace {

using namespace std::chrono_literals;
using Clock = SimulatedAdPlugin::Clock;

TEST(SimulatedAdPlugin, ShowsAtMostOneInterstitialInEachInterval) {
    Clock::time_point now{};
    SimulatedAdPlugin ads(2s, 3min, [&] { return now; });
    ads.initialize("banner-unit", "interstitial-unit");
    auto ask = [&] {
        ads.request_interstitial();
        ads.present_interstitial();
        return ads.interstitial_showing();
    };
    EXPECT_FALSE(ask()) << "not ready before its delay";
    now += 2s;
    EXPECT_TRUE(ask());
    ads.close_interstitial();
    now += 1min;
    EXPECT_FALSE(ask()) << "within the interval the app's asking is not obeyed";
    now += 1min + 59s;
    EXPECT_FALSE(ask());
    now += 1s;
    EXPECT_TRUE(ask()) << "the interval is over: the one loaded meanwhile shows";
}

}  // namespace
}  // namespace formulary
