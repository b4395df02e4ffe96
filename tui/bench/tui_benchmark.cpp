// A press and the layout of the screen it leads to, on the heaviest page of the test
// scene (three wide tables of constants with their formulas): the cost a reader waits for
// between pressing a key and seeing the next screen. It should stay well under 1 ms.

#include <benchmark/benchmark.h>

#include "adplugin/SimulatedAdPlugin.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"
#include "session/Session.h"
#include "tui/BlockLayout.h"
#include "tui/Reader.h"

namespace {

using namespace formulary;

std::unique_ptr<Session> running(const char* scene = TUI_TEST_SCENE) {
    auto session = std::make_unique<Session>(
        SessionOptions{.ads = std::make_unique<SimulatedAdPlugin>(std::chrono::milliseconds(0))});
    session->load_file(scene);
    return session;
}

// Tabs round until focus is on `id`.
void focus_on(tui::Reader& reader, const char* id) {
    while (reader.focus().key.item != id) {
        reader.handle({tui::Input::Kind::Tab}, tui::Reader::Clock::now());
    }
}

// Enter on the bar's "Universal constants" while its page is showing: the press runs the
// category handler, and the page is drawn again from the session's model.
void BM_PressAndLayoutOfHeaviestPage(benchmark::State& state) {
    auto session = running();
    session->press(session->ref("home-constants"));
    tui::Reader reader(*session, typeset::Charset::Unicode, {});
    reader.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    focus_on(reader, "bar-constants");
    for (auto _ : state) {
        reader.handle({tui::Input::Kind::Enter}, tui::Reader::Clock::now());
        benchmark::DoNotOptimize(reader.rows(tui::Reader::Clock::now()));
    }
}
BENCHMARK(BM_PressAndLayoutOfHeaviestPage)
    ->Args({80, 30})
    ->Args({40, 20})
    ->Args({200, 60})
    ->Unit(benchmark::kMicrosecond);

// The body layout alone, which a resize repeats.
void BM_LayoutOfHeaviestPage(benchmark::State& state) {
    auto session = running();
    session->press(session->ref("home-constants"));
    const ScreenModel& screen = session->screen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tui::layout_body(screen, static_cast<int>(state.range(0)), typeset::Charset::Unicode));
    }
}
BENCHMARK(BM_LayoutOfHeaviestPage)->Arg(38)->Arg(78)->Arg(198)->Unit(benchmark::kMicrosecond);

// The shipped scene: loading it alone, against start-up to the first frame's rows (load,
// the engine's first frame with every start hook, and the first screen laid out), which a
// terminal then only paints. The target is within 1.5 times the load alone.
void BM_LoadShippedScene(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_scene_file(FORMULARY_SHIPPED_SCENE, app_classes()));
    }
}
BENCHMARK(BM_LoadShippedScene)->Unit(benchmark::kMillisecond);

void BM_StartUpToFirstFrame(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        auto session = running(scene);
        tui::Reader reader(*session, typeset::Charset::Unicode, {});
        reader.resize(80, 30);
        benchmark::DoNotOptimize(reader.rows(tui::Reader::Clock::now()));
    }
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, json, FORMULARY_SHIPPED_SCENE)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, compiled, FORMULARY_COMPILED_SCENE)
    ->Unit(benchmark::kMillisecond);

// A press and its redraw on the shipped scene's heaviest page, the universal constants:
// the bar's button pressed again while the page shows, and the page laid out anew.
void BM_PressAndRedrawShippedConstants(benchmark::State& state) {
    auto session = running(FORMULARY_SHIPPED_SCENE);
    session->press(session->ref("home-open-universal-constants"));
    tui::Reader reader(*session, typeset::Charset::Unicode, {});
    reader.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    focus_on(reader, "bar-universal-constants");
    for (auto _ : state) {
        reader.handle({tui::Input::Kind::Enter}, tui::Reader::Clock::now());
        benchmark::DoNotOptimize(reader.rows(tui::Reader::Clock::now()));
    }
}
BENCHMARK(BM_PressAndRedrawShippedConstants)
    ->Args({80, 30})
    ->Args({40, 20})
    ->Unit(benchmark::kMicrosecond);

// The page's layout from nothing, as on arriving at it or after a resize.
void BM_LayoutOfShippedConstants(benchmark::State& state) {
    auto session = running(FORMULARY_SHIPPED_SCENE);
    session->press(session->ref("home-open-universal-constants"));
    const ScreenModel& screen = session->screen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tui::layout_body(screen, static_cast<int>(state.range(0)), typeset::Charset::Unicode));
    }
}
BENCHMARK(BM_LayoutOfShippedConstants)->Arg(78)->Arg(38)->Unit(benchmark::kMicrosecond);

// Content that no page has but a scene may: one block of unbreakable text, wide text, or
// math as large as a bound lets through, of 64 KiB to 1 MiB. Each must grow linearly with
// its size (the complexity line reads O(N)), and a block's lines stay bounded.
std::string hostile_text(std::int64_t kind, std::size_t bytes) {
    std::string_view parts[] = {"x", "日", "$\\hat{\\hat{x}}$ ", "\\frac{1}{"};
    std::string text;
    while (text.size() < bytes) {
        text += parts[kind];
    }
    return text;
}

void BM_LayoutOfHostileBlock(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(1)) * 1024;
    const bool formula = state.range(0) == 3;
    const ContentBlock block{formula ? ContentBlock::Type::Formula : ContentBlock::Type::Text,
                             hostile_text(state.range(0), bytes),
                             {}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(tui::layout_block(block, 78, typeset::Charset::Unicode));
    }
    state.SetComplexityN(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LayoutOfHostileBlock)
    ->ArgsProduct({{0, 1, 2, 3}, {64, 256, 1024}})
    ->Unit(benchmark::kMillisecond);

// A button's label of that size, laid out in the body.
void BM_LayoutOfHostileLabel(benchmark::State& state) {
    ScreenModel screen;
    ScreenItem button;
    button.kind = ScreenItem::Kind::Button;
    button.label = hostile_text(state.range(0), static_cast<std::size_t>(state.range(1)) * 1024);
    screen.body.push_back(button);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tui::layout_body(screen, 78, typeset::Charset::Unicode));
    }
}
BENCHMARK(BM_LayoutOfHostileLabel)
    ->ArgsProduct({{0, 1}, {64, 256, 1024}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
