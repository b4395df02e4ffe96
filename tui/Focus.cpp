#include "tui/Focus.h"

#include <algorithm>

namespace formulary::tui {
namespace {

int last_line(const Target& target) {
    return target.first_line + target.line_count - 1;
}

int count(const std::vector<Target>& targets) {
    return static_cast<int>(targets.size());
}

}  // namespace

FocusKey key_of(const Target& target) {
    return {target.item, target.block, target.row};
}

int Focus::body_index(const FocusView& view) const {
    for (int i = 0; i < count(view.body.targets); ++i) {
        if (key_of(view.body.targets[static_cast<std::size_t>(i)]) == key) {
            return i;
        }
    }
    return -1;
}

bool Focus::in_bar(const FocusView& view) const {
    return key.block < 0 && std::find(view.bar.begin(), view.bar.end(), key.item) != view.bar.end();
}

bool Focus::seen(const FocusView& view) const {
    int index = body_index(view);
    return in_bar(view) ||
           (index >= 0 && in_view(view, view.body.targets[static_cast<std::size_t>(index)]));
}

int Focus::max_scroll(const FocusView& view) const {
    return std::max(0, static_cast<int>(view.body.lines.size()) - view.viewport);
}

bool Focus::in_view(const FocusView& view, const Target& target) const {
    return last_line(target) >= scroll && target.first_line < scroll + view.viewport;
}

int Focus::first_in_view(const FocusView& view) const {
    for (int i = 0; i < count(view.body.targets); ++i) {
        const Target& t = view.body.targets[static_cast<std::size_t>(i)];
        if (t.first_line >= scroll && t.first_line < scroll + view.viewport) {
            return i;
        }
    }
    return -1;
}

int Focus::last_in_view(const FocusView& view) const {
    for (int i = count(view.body.targets) - 1; i >= 0; --i) {
        const Target& t = view.body.targets[static_cast<std::size_t>(i)];
        if (last_line(t) >= scroll && last_line(t) < scroll + view.viewport) {
            return i;
        }
    }
    return -1;
}

void Focus::focus(const FocusView& view, int body_target) {
    key = key_of(view.body.targets[static_cast<std::size_t>(body_target)]);
    reveal(view);
}

void Focus::reveal(const FocusView& view) {
    int index = body_index(view);
    if (index < 0) {
        return;
    }
    const Target& t = view.body.targets[static_cast<std::size_t>(index)];
    // A target taller than the view shows its first lines.
    if (last_line(t) >= scroll + view.viewport) {
        scroll = last_line(t) - view.viewport + 1;
    }
    scroll = std::clamp(std::min(scroll, t.first_line), 0, max_scroll(view));
}

void Focus::down(const FocusView& view) {
    if (in_bar(view)) {
        // Into the body: its first target in view, or, with none there, as from nothing.
        if (int first = first_in_view(view); first >= 0) {
            focus(view, first);
            return;
        }
        key = {};
    }
    int current = seen(view) ? body_index(view) : -1;
    int candidate = current >= 0 ? current + 1 : -1;
    if (current < 0) {
        // From nothing in view: the first target that starts in view or below it.
        for (int i = 0; i < count(view.body.targets) && candidate < 0; ++i) {
            candidate =
                view.body.targets[static_cast<std::size_t>(i)].first_line >= scroll ? i : -1;
        }
    }
    if (candidate >= 0 && candidate < count(view.body.targets) &&
        view.body.targets[static_cast<std::size_t>(candidate)].first_line <=
            scroll + view.viewport) {
        focus(view, candidate);
    } else {
        scroll_by(view, 1);
    }
}

void Focus::up(const FocusView& view) {
    if (in_bar(view)) {
        return;
    }
    int current = seen(view) ? body_index(view) : -1;
    int candidate = current >= 0 ? current - 1 : -1;
    if (current < 0) {
        for (int i = count(view.body.targets) - 1; i >= 0 && candidate < 0; --i) {
            candidate =
                last_line(view.body.targets[static_cast<std::size_t>(i)]) < scroll + view.viewport
                    ? i
                    : -1;
        }
    }
    if (candidate >= 0 &&
        last_line(view.body.targets[static_cast<std::size_t>(candidate)]) >= scroll - 1) {
        focus(view, candidate);
    } else if (scroll > 0) {
        scroll_by(view, -1);
    } else if (!view.bar.empty()) {
        key = {view.bar.front(), -1};
    }
}

void Focus::sideways(const FocusView& view, int direction) {
    if (!in_bar(view)) {
        return;
    }
    auto at = std::find(view.bar.begin(), view.bar.end(), key.item);
    int index = std::clamp(static_cast<int>(at - view.bar.begin()) + direction, 0,
                           static_cast<int>(view.bar.size()) - 1);
    key = {view.bar[static_cast<std::size_t>(index)], -1};
}

void Focus::next(const FocusView& view, int direction) {
    int bars = static_cast<int>(view.bar.size());
    int total = bars + count(view.body.targets);
    if (total == 0) {
        return;
    }
    int current = -1;
    if (in_bar(view)) {
        current = static_cast<int>(std::find(view.bar.begin(), view.bar.end(), key.item) -
                                   view.bar.begin());
    } else if (int index = body_index(view); index >= 0) {
        current = bars + index;
    }
    int chosen =
        current < 0 ? (direction > 0 ? 0 : total - 1) : (current + direction + total) % total;
    if (chosen < bars) {
        key = {view.bar[static_cast<std::size_t>(chosen)], -1};
    } else {
        focus(view, chosen - bars);
    }
}

void Focus::scroll_by(const FocusView& view, int lines) {
    scroll = std::clamp(scroll + lines, 0, max_scroll(view));
    int index = body_index(view);
    if (index < 0) {
        return;
    }
    // A target the scroll has cut into is left for one wholly in view, on the side the
    // reader is heading to.
    const Target& t = view.body.targets[static_cast<std::size_t>(index)];
    bool cut = lines >= 0 ? t.first_line < scroll : last_line(t) >= scroll + view.viewport;
    if (cut || !in_view(view, t)) {
        int replacement = lines >= 0 ? first_in_view(view) : last_in_view(view);
        if (replacement >= 0) {
            key = key_of(view.body.targets[static_cast<std::size_t>(replacement)]);
        }
    }
}

void Focus::to_edge(const FocusView& view, int direction) {
    scroll = direction < 0 ? 0 : max_scroll(view);
    if (in_bar(view)) {
        return;
    }
    int chosen = direction < 0 ? first_in_view(view) : last_in_view(view);
    if (chosen >= 0) {
        key = key_of(view.body.targets[static_cast<std::size_t>(chosen)]);
    }
}

void Focus::keep_view(const FocusView& view) {
    scroll = std::clamp(scroll, 0, max_scroll(view));
    if (in_bar(view) || seen(view)) {
        return;
    }
    if (body_index(view) < 0) {
        settle(view, false);
        return;
    }
    if (int first = first_in_view(view); first >= 0) {
        key = key_of(view.body.targets[static_cast<std::size_t>(first)]);
    }
}

void Focus::settle(const FocusView& view, bool top_changed) {
    if (top_changed) {
        scroll = 0;
    }
    scroll = std::clamp(scroll, 0, max_scroll(view));
    if (in_bar(view)) {
        return;
    }
    if (body_index(view) >= 0) {
        if (!top_changed) {
            reveal(view);
        }
        return;
    }
    const auto& targets = view.body.targets;
    int chosen = -1;
    for (int i = 0; i < count(targets) && chosen < 0; ++i) {
        const Target& t = targets[static_cast<std::size_t>(i)];
        if (t.kind == Target::Kind::Button && t.inside_top && in_view(view, t)) {
            chosen = i;
        }
    }
    if (chosen < 0) {
        chosen = first_in_view(view);
    }
    if (chosen >= 0) {
        key = key_of(targets[static_cast<std::size_t>(chosen)]);
    } else if (top_changed) {
        // A new screen is read from its start: focus waits until a target comes into view,
        // rather than pulling the view down to the first one.
        key = {};
    } else if (!targets.empty()) {
        key = key_of(targets.front());
    } else if (!view.bar.empty()) {
        key = {view.bar.front(), -1};
    } else {
        key = {};
    }
}

}  // namespace formulary::tui
