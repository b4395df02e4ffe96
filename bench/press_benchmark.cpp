// A press of the app's longest handlers, delivered by the engine, against a plain loop of
// as many flag stores; and the heap allocations a press makes (the target is none).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/SceneLoader.h"
#include "registry/AppClasses.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace formulary {
namespace {

using json = nlohmann::json;

// A scene with one controller of `class_name`, every reference bound to a panel of its
// own, and a visible button `press` bound to `handler`.
struct OneButtonScene {
    OneButtonScene(const std::string& class_name, const std::string& handler) : engine(log) {
        const ControllerClass& type = *app_classes().find(class_name);
        json refs = json::object();
        json panels = json::array();
        for (const ReferenceField& field : type.references) {
            std::string id = "panel-" + std::string(field.name);
            panels.push_back({{"id", id}});
            refs[std::string(field.name)] = id;
        }
        // The button sits as deep as a home menu button of the shipped scene, so that the
        // visibility check reads as many flags as it does in the app.
        json button = {{"id", "press"},
                       {"button", {{"onPress", json::array({json::array({"c", handler})})}}}};
        for (int depth = 0; depth < 3; ++depth) {
            button = {{"id", "level-" + std::to_string(depth)}, {"children", {button}}};
        }
        json scene = {{"root",
                       {{"id", "root"},
                        {"controllers", {{{"id", "c"}, {"class", class_name}, {"refs", refs}}}},
                        {"children", {{{"id", "panels"}, {"children", panels}}, button}}}}};
        auto loaded = load_scene(scene.dump(), app_classes());
        engine.load(std::move(loaded.value()));
        target = engine.find_node("press");
        for (const ReferenceField& field : type.references) {
            flags.push_back(engine.find_node("panel-" + std::string(field.name)));
        }
    }

    BufferLog log;
    Engine engine;
    const Node* target = nullptr;
    std::vector<Panel*> flags;
};

void press(benchmark::State& state, const std::string& class_name, const std::string& handler) {
    OneButtonScene scene(class_name, handler);
    long before = allocations.load();
    for (auto _ : state) {
        scene.engine.press(*scene.target);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_press"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}

// The same number of flag stores, through pointers, with nothing around them.
void plain_loop(benchmark::State& state, const std::string& class_name, std::size_t stores) {
    OneButtonScene scene(class_name, "BackToMenu");
    std::vector<Panel*> panels(scene.flags.begin(), scene.flags.begin() + stores);
    for (auto _ : state) {
        for (std::size_t i = 0; i < panels.size(); ++i) {
            panels[i]->set_active(i == 0);
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK_CAPTURE(press, HomeMenu_MathematicsBtn_9_steps, "HomeMenu", "MathematicsBtn");
BENCHMARK_CAPTURE(plain_loop, stores_9, "LinearAlgebra", 9);
BENCHMARK_CAPTURE(press, Mathematics_BackToMainMenu_15_steps, "Mathematics", "BackToMainMenu");
BENCHMARK_CAPTURE(plain_loop, stores_15, "LinearAlgebra", 15);
BENCHMARK_CAPTURE(press, LinearAlgebra_twentyTwo_Btn_22_steps, "LinearAlgebra", "twentyTwo_Btn");
BENCHMARK_CAPTURE(plain_loop, stores_22, "LinearAlgebra", 22);

}  // namespace
}  // namespace formulary

BENCHMARK_MAIN();
