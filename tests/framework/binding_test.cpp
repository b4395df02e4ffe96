// What the framework promises about references and binding tables.

#include <gtest/gtest.h>

#include "framework/ClassRegistry.h"
#include "framework/PanelRef.h"
#include "registry/AppClasses.h"

namespace formulary {
namespace {

struct TestPanel final : Panel {
    using Panel::Panel;
};

TEST(PanelRef, AnUnboundReferenceRaisesACatchableErrorThatNamesIt) {
    PanelRef unbound;
    try {
        show(unbound);
        FAIL() << "no error raised";
    } catch (const NullReferenceError& e) {
        EXPECT_EQ(e.reference(), &unbound);
    }
    TestPanel panel(false);
    PanelRef bound;
    bound.bind(&panel);
    show(bound);
    show(bound);
    EXPECT_TRUE(panel.is_active()) << "setting the value it has changes nothing";
    hide(bound);
    EXPECT_FALSE(panel.is_active());
}

struct Empty final : ScreenController {
    PanelRef x;
    void H() {}
};

TEST(ClassRegistry, RefusesAmbiguousTables) {
    static constexpr ReferenceField twice[] = {reference<&Empty::x>("x"),
                                               reference<&Empty::x>("x")};
    static constexpr HandlerEntry handlers[] = {handler<&Empty::H>("H"), handler<&Empty::H>("H")};
    const ControllerClass good{.name = "Good", .create = binding_detail::create<Empty>};
    const ControllerClass refs{
        .name = "Refs", .references = twice, .create = binding_detail::create<Empty>};
    const ControllerClass hands{
        .name = "Hands", .handlers = handlers, .create = binding_detail::create<Empty>};
    const ControllerClass same_name{.name = "Good", .create = binding_detail::create<Empty>};
    const ControllerClass no_factory{.name = "Lost"};

    EXPECT_NO_THROW(ClassRegistry({&good}));
    for (const ControllerClass* bad : {&refs, &hands, &same_name, &no_factory}) {
        EXPECT_THROW(ClassRegistry({&good, bad}), std::invalid_argument) << bad->name;
    }
}

TEST(AppClasses, HasEveryControllerClassOfTheApp) {
    EXPECT_EQ(app_classes().classes().size(), 29u);
    std::size_t references = 0;
    for (const ControllerClass* c : app_classes().classes()) {
        references += c->references.size();
    }
    EXPECT_EQ(references, 339u) << "panel references over all navigation classes";
}

}  // namespace
}  // namespace formulary
