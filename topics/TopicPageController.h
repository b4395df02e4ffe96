#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "framework/ControllerClass.h"

namespace formulary {

// The topic page controllers: one per subject, all built to one rule and told apart by
// their rows (topics/TopicRows.h).
//
// A member has N topic pages and a menu reference, which no handler sets. BackToMenu
// hides every page, uncovering the topic menu. Page handler k shows page k and hides the
// others; a page handler past the page count (a surplus handler) hides every page, like
// BackToMenu. BackToMathematics, where declared, changes nothing. Every handler sets the
// pages in field order, page 1 first.

// The names of topic page k and of page handler k, shared by every member.
inline constexpr std::array<std::string_view, 22> topic_page_fields = {
    "one",       "two",      "three",    "four",   "five",      "six",      "seven",   "eight",
    "nine",      "ten",      "Eleven",   "Twelve", "thirteen",  "fourteen", "fifteen", "sixteen",
    "seventeen", "eighteen", "nineteen", "twenty", "TwentyOne", "twentytwo"};
inline constexpr std::array<std::string_view, 22> page_handler_names = {
    "One_Btn",       "Two_Btn",       "Three_Btn",    "four_Btn",      "five_Btn",
    "Six_Btn",       "Seven_Btn",     "eight_Btn",    "nine_Btn",      "ten_Btn",
    "eleven_Btn",    "twelve_Btn",    "thirteen_Btn", "fourrteen_Btn", "fifteen_Btn",
    "sixteen_Btn",   "seventeen_Btn", "eighteen_Btn", "nineteen_Btn",  "twenty_Btn",
    "twentyOne_Btn", "twentyTwo_Btn"};

enum class MenuReference { AlgebraMainMenuPannel, GeometryMainMenuPannel };
enum class BackToMathematics { None, Declared };

// A surplus handler that hides fewer pages than the rule says: handler `handler` (its index
// k) hides pages 1 to `pages_hidden` only.
struct ShortSurplus {
    int handler = 0;
    int pages_hidden = 0;
};

struct TopicRow {
    std::string_view class_name;
    int pages;  // N
    MenuReference menu;
    int page_handlers;  // K, never below N
    BackToMathematics back_to_mathematics;
    FrameHook frame_hook;
    ShortSurplus departure = {};
};

template <const TopicRow& Row>
class TopicPageController final : public ScreenController {
    static_assert(Row.pages >= 1 && Row.page_handlers >= Row.pages && Row.page_handlers <= 22);

public:
    static constexpr int N = Row.pages;

    std::array<PanelRef, N> pages;
    PanelRef menu;

    void BackToMenu() { hide_first(N); }

    void BackToMathematics() {}

    template <int K>
    void page_handler() {
        if constexpr (K <= N) {
            for (int i = 0; i < N; ++i) {
                pages[i].set_active(i + 1 == K);
            }
        } else if constexpr (K == Row.departure.handler) {
            hide_first(Row.departure.pages_hidden);
        } else {
            hide_first(N);
        }
    }

    static const ControllerClass binding;

private:
    void OnStart() override {}
    void OnFrame() override {}

    void hide_first(int count) {
        for (int i = 0; i < count; ++i) {
            hide(pages[i]);
        }
    }
};

namespace topic_binding {

template <const TopicRow& Row, std::size_t I>
PanelRef& page_field(ScreenController& controller) {
    return static_cast<TopicPageController<Row>&>(controller).pages[I];
}

template <const TopicRow& Row>
PanelRef& menu_field(ScreenController& controller) {
    return static_cast<TopicPageController<Row>&>(controller).menu;
}

// Fields one to the N-th page, then the menu reference.
template <const TopicRow& Row>
constexpr auto references = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<ReferenceField, sizeof...(I) + 1>{
        ReferenceField{topic_page_fields[I], &page_field<Row, I>}...,
        ReferenceField{Row.menu == MenuReference::AlgebraMainMenuPannel ? "AlgebraMainMenuPannel"
                                                                        : "GeometryMainMenuPannel",
                       &menu_field<Row>}};
}
(std::make_index_sequence<Row.pages>{});

// BackToMenu, BackToMathematics where declared, then page handlers 1 to K.
template <const TopicRow& Row>
constexpr auto handlers = []<std::size_t... K>(std::index_sequence<K...>) {
    using Member = TopicPageController<Row>;
    constexpr bool back = Row.back_to_mathematics == BackToMathematics::Declared;
    std::array<HandlerEntry, 1 + back + sizeof...(K)> table{};
    std::size_t i = 0;
    table[i++] = handler<&Member::BackToMenu>("BackToMenu");
    if (back) {
        table[i++] = handler<&Member::BackToMathematics>("BackToMathematics");
    }
    ((table[i++] = handler<&Member::template page_handler<int(K) + 1>>(page_handler_names[K])),
     ...);
    return table;
}
(std::make_index_sequence<Row.page_handlers>{});

}  // namespace topic_binding

template <const TopicRow& Row>
const ControllerClass TopicPageController<Row>::binding{
    .name = Row.class_name,
    .references = topic_binding::references<Row>,
    .handlers = topic_binding::handlers<Row>,
    .frame_hook = Row.frame_hook,
    .create = binding_detail::create<TopicPageController>,
};

}  // namespace formulary
