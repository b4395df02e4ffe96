#include "tui/Reader.h"

#include <algorithm>

#include "tui/Clipboard.h"
#include "tui/Glyphs.h"
#include "tui/Help.h"
#include "tui/RowCopy.h"
#include "tui/Text.h"

namespace formulary::tui {
namespace {

// What the reader must not miss (a log that cannot be written) stays longer.
constexpr auto notice_time = std::chrono::seconds(15);
constexpr int wheel_lines = 3;
// Smaller than this, nothing useful fits: the screen says so instead.
constexpr int min_columns = 20;
constexpr int min_lines = 6;

constexpr std::string_view favourites_shortcut = "favourites";
constexpr std::string_view recent_shortcut = "recent";

bool is_quit(const Input& input) {
    return input.kind == Input::Kind::Interrupt ||
           (input.kind == Input::Kind::Char && input.ch == U'q');
}

}  // namespace

Reader::Reader(Session& session, Charset charset, ReaderOptions options)
    : session_(session), charset_(charset), options_(std::move(options)) {
    subscription_ = session_.listen([this](const SessionEvent& event) {
        top_changed_ |= event.kind == SessionEvent::Kind::TopScreenChanged;
        if (event.kind == SessionEvent::Kind::Message) {
            say(event.message, Clock::now(), notice_time);
        }
    });
    after_change();
    if (options_.log != nullptr && !options_.log->fell_back().empty() &&
        !options_.log->path().empty()) {
        say(concat({"Errors are logged to ", options_.log->path(), " (", options_.log->fell_back(),
                    ")"}),
            Clock::now(), notice_time);
    }
}

FocusView Reader::focus_view() const {
    return {laid_out_.body, bar_buttons_, std::max(1, plan().regions.body_rows)};
}

std::optional<AdBanner> Reader::drawn_banner() const {
    return options_.no_ads ? std::nullopt : model_->ads.banner;
}

ScreenPlan Reader::plan() const {
    return plan_screen(columns_, lines_, drawn_banner(), static_cast<int>(model_->bars.size()),
                       !screen_title(*model_, charset_).empty(), charset_);
}

// Takes the session's model when it has changed, and lays the body out again when its
// items or the width have: content never changes within one scene, so a press that leaves
// the screen as it was costs no layout.
void Reader::sync() {
    if (model_ == nullptr || model_->revision != session_.revision() ||
        model_->generation != session_.generation()) {
        model_ = &session_.screen();
    }
    std::vector<std::string> items;
    for (const ScreenItem& item : model_->body) {
        items.push_back(item.ref.id);
    }
    int width = body_width(columns_);
    if (laid_out_.generation != model_->generation || laid_out_.items != items ||
        laid_out_.width != width) {
        laid_out_ = {model_->generation, std::move(items), width, {}};
        laid_out_.body = cached_layout(width);
    }
    bar_buttons_.clear();
    for (const ScreenBar& bar : model_->bars) {
        for (const BarButton& button : bar.buttons) {
            bar_buttons_.push_back(button.ref.id);
        }
    }
    bar_first_.resize(model_->bars.size(), 0);
}

BodyLayout Reader::cached_layout(int width) {
    for (const LaidOut& kept : layouts_) {
        if (kept.generation == laid_out_.generation && kept.width == width &&
            kept.items == laid_out_.items) {
            return kept.body;
        }
    }
    // Home is where the reader's own lists are reached from, beside the app's categories.
    std::vector<Shortcut> shortcuts;
    if (at_home()) {
        const std::string star(glyphs_for(charset_).favourite);
        shortcuts = {{std::string(favourites_shortcut), concat({star, " Favourites"})},
                     {std::string(recent_shortcut), "Recent pages"}};
    }
    BodyLayout body = layout_body(*model_, width, charset_, shortcuts);
    if (layouts_.size() == max_kept_layouts) {
        layouts_.erase(layouts_.begin());
    }
    layouts_.push_back({laid_out_.generation, laid_out_.items, width, body});
    return body;
}

// The line at the top of the view stays at the top, whatever the new width makes of the
// lines; focus that the new view leaves out goes to what is in it, rather than pulling the
// view away to itself.
void Reader::resize(int columns, int lines) {
    const bool laid_out = model_ != nullptr;
    // Resized again with nothing read meanwhile, the view keeps the line it first kept, so
    // that sizes come and go without the view drifting.
    const bool unmoved = laid_out && kept_top_ && kept_top_->scroll == focus_.scroll &&
                         kept_top_->items == laid_out_.items;
    const BodyAnchor top = unmoved    ? kept_top_->anchor
                           : laid_out ? anchor_at(laid_out_.body, focus_.scroll)
                                      : BodyAnchor{};
    columns_ = std::max(columns, 1);
    lines_ = std::max(lines, 1);
    sync();
    if (laid_out) {
        focus_.scroll = line_at(laid_out_.body, top);
    }
    focus_.keep_view(focus_view());
    kept_top_ = KeptTop{top, laid_out_.items, focus_.scroll};
}

// With adverts off the plug-in still runs, but a full-screen advert is closed as soon as
// it shows, so the reader never meets it.
bool Reader::quiet_ads() {
    if (options_.no_ads && session_.screen().ads.interstitial) {
        session_.close_interstitial();
        return true;
    }
    return false;
}

// After anything that may have changed the session: the model taken again, focus settled
// (a new top screen is read from its start), and where the reader stands noted for the
// history.
void Reader::after_change() {
    quiet_ads();
    sync();
    focus_.settle(focus_view(), std::exchange(top_changed_, false));
    note_position();
}

void Reader::note_position() {
    ReadingPosition position{focus_.key.item, focus_.key.block, focus_.scroll, std::nullopt,
                             focus_.key.row};
    if (mode_ == Mode::Search && search_) {
        position.search = ReadingPosition::OpenSearch{search_->text(), search_->chosen_index()};
    }
    session_.note_position(std::move(position));
}

bool Reader::handle(const Input& input, Clock::time_point now) {
    if (input.kind == Input::Kind::Interrupt) {
        return false;
    }
    if (advert_drawn()) {
        if (is_quit(input)) {
            return false;
        }
        advert(input);
        return true;
    }
    switch (mode_) {
        case Mode::Help:
            helping(input);
            return true;
        case Mode::Search:
            searching(input, now);
            return true;
        case Mode::List:
            if (is_quit(input)) {
                return false;
            }
            choosing(input, now);
            return true;
        case Mode::Reading:
            if (is_quit(input)) {
                return false;
            }
            reading(input, now);
            clear_of_header();
            note_position();
            return true;
    }
    return true;
}

// The help scrolls as a page does; Esc, Backspace, ? or q take the reader back.
void Reader::helping(const Input& input) {
    using K = Input::Kind;
    const int page = std::max(1, lines_ - 2);
    switch (input.kind) {
        case K::Up:
            --help_scroll_;
            break;
        case K::Down:
            ++help_scroll_;
            break;
        case K::PageUp:
            help_scroll_ -= page;
            break;
        case K::PageDown:
            help_scroll_ += page;
            break;
        case K::Home:
            help_scroll_ = 0;
            break;
        case K::End:
            help_scroll_ = 1'000'000;
            break;
        case K::Escape:
        case K::Backspace:
            mode_ = Mode::Reading;
            break;
        case K::Char:
            if (input.ch == U' ') {
                help_scroll_ += page;
            } else if (input.ch == U'?' || input.ch == U'q') {
                mode_ = Mode::Reading;
            }
            break;
        default:
            break;
    }
}

void Reader::advert(const Input& input) {
    bool close = input.kind == Input::Kind::Escape ||
                 (input.kind == Input::Kind::Char && (input.ch == U'x' || input.ch == U'X')) ||
                 (input.kind == Input::Kind::Click && input.y == 0 &&
                  input.x >= columns_ - close_mark_width);
    if (close) {
        session_.close_interstitial();
        after_change();
    }
}

void Reader::reading(const Input& input, Clock::time_point now) {
    FocusView view = focus_view();
    int page = std::max(1, view.viewport - 1);
    using K = Input::Kind;
    switch (input.kind) {
        case K::Up:
            focus_.up(view);
            break;
        case K::Down:
            focus_.down(view);
            break;
        case K::Left:
            focus_.sideways(view, -1);
            break;
        case K::Right:
            focus_.sideways(view, +1);
            break;
        case K::Tab:
            focus_.next(view, +1);
            break;
        case K::BackTab:
            focus_.next(view, -1);
            break;
        case K::PageUp:
            focus_.scroll_by(view, -page);
            break;
        case K::PageDown:
            focus_.scroll_by(view, page);
            break;
        case K::Home:
            focus_.to_edge(view, -1);
            break;
        case K::End:
            focus_.to_edge(view, +1);
            break;
        case K::WheelUp:
            focus_.scroll_by(view, -wheel_lines);
            break;
        case K::WheelDown:
            focus_.scroll_by(view, wheel_lines);
            break;
        case K::Enter:
            activate(now);
            break;
        case K::Escape:
        case K::Backspace:
            go_back(now);
            break;
        case K::Click:
            click(input.x, input.y);
            break;
        case K::Char:
            if (input.ch == U'h') {
                go_home(now);
            } else if (input.ch == U'f') {
                toggle_favourite(now);
            } else if (input.ch == U'F') {
                open_list(PageList::Kind::Favourites);
            } else if (input.ch == U'r') {
                open_list(PageList::Kind::Recent);
            } else if (input.ch == U'?') {
                mode_ = Mode::Help;
                help_scroll_ = 0;
            } else if (input.ch == U'/') {
                search_.emplace(session_);
                mode_ = Mode::Search;
            } else if (input.ch == U'c') {
                copy(Copy::Text, now);
            } else if (input.ch == U'C') {
                copy(Copy::Latex, now);
            } else if (input.ch == U' ') {
                focus_.scroll_by(view, page);
            }
            break;
        default:
            break;
    }
}

void Reader::activate(Clock::time_point now) {
    FocusView view = focus_view();
    if (!focus_.seen(view)) {
        return;
    }
    if (focus_.key.block == shortcut_block) {
        open_list(focus_.key.item == favourites_shortcut ? PageList::Kind::Favourites
                                                         : PageList::Kind::Recent);
    } else if (focus_.key.block >= 0) {
        copy(Copy::Text, now);
    } else {
        press(focus_.key.item);
    }
}

// Back through the session's history, to the screen before as the reader left it: its
// focus, its scroll position, and the search results when the page was opened from them.
// A table's header kept at the top of the view (tui/Frame.h) must not hide the focused row:
// the view moves up just enough to show it below the header.
void Reader::clear_of_header() {
    const FocusView view = focus_view();
    const int index = focus_.body_index(view);
    const StickyHeader sticky = sticky_header(laid_out_.body, focus_.scroll);
    if (index < 0 || sticky.lines == 0 || sticky.lines + 2 >= view.viewport) {
        return;
    }
    const Target& t = laid_out_.body.targets[static_cast<std::size_t>(index)];
    if (t.first_line + t.line_count > focus_.scroll &&
        t.first_line < focus_.scroll + sticky.lines) {
        focus_.scroll = std::max(0, t.first_line - sticky.lines);
    }
}

void Reader::go_back(Clock::time_point now) {
    if (!session_.can_go_back()) {
        say("Nothing to go back to", now);
        return;
    }
    std::optional<ReadingPosition> position = session_.back();
    quiet_ads();
    sync();
    top_changed_ = false;
    if (!position) {
        // The session has said why; the screen is read from its start.
        focus_.key = {};
        focus_.settle(focus_view(), true);
        note_position();
        return;
    }
    focus_.key = {position->focus, position->block, position->row};
    focus_.scroll = position->scroll;
    focus_.settle(focus_view(), false);
    if (position->search) {
        search_.emplace(session_);
        search_->reopen(position->search->query, position->search->chosen);
        mode_ = Mode::Search;
    }
    note_position();
}

// Home by the app's own presses, as its Home buttons go there.
void Reader::go_home(Clock::time_point now) {
    if (model_->path.empty()) {
        return;
    }
    GoToResult went = session_.go_to(model_->path.front().page_id);
    if (went == GoToResult::Arrived) {
        after_change();
    } else if (went != GoToResult::AlreadyThere) {
        say("Home cannot be reached from here", now);
    }
}

// A press that shows a card (a text with a title) in the screen the reader stays on
// scrolls to it: its content appears below the list, where nothing else would show it.
void Reader::press(const std::string& button) {
    auto cards = [&] {
        std::vector<std::string> ids;
        for (const ScreenItem& item : model_->body) {
            if (item.kind == ScreenItem::Kind::Text && item.inside_top && !item.title.empty()) {
                ids.push_back(item.ref.id);
            }
        }
        return ids;
    };
    const std::vector<std::string> before = cards();
    if (session_.press({button, model_->generation}) != PressResult::Pressed) {
        return;
    }
    const bool same_screen = !top_changed_;
    after_change();
    if (!same_screen || advert_drawn()) {
        return;
    }
    for (const std::string& card : cards()) {
        if (std::find(before.begin(), before.end(), card) != before.end()) {
            continue;
        }
        for (const BodyLayout::Place& title : laid_out_.body.titles) {
            if (title.item == card) {
                FocusView view = focus_view();
                focus_.scroll = title.first_line;
                focus_.keep_view(view);
                note_position();
            }
        }
    }
}

void Reader::click(int x, int y) {
    const Regions r = plan().regions;
    if (y >= r.bars_first && y < r.bars_first + r.bars) {
        std::size_t b = static_cast<std::size_t>(y - r.bars_first);
        if (b >= drawn_bars_.size()) {
            return;
        }
        for (const BarStrip::Hit& hit : drawn_bars_[b].hits) {
            if (x < hit.begin || x >= hit.end) {
                continue;
            }
            if (!hit.button.empty()) {
                focus_.key = {hit.button, -1};
                press(hit.button);
            } else {
                bar_first_[b] = std::max(0, bar_first_[b] + hit.scroll);
            }
            return;
        }
        return;
    }
    int line = focus_.scroll + y - r.body_first;
    if (y < r.body_first || y >= r.body_first + r.body_rows ||
        line >= static_cast<int>(laid_out_.body.lines.size())) {
        return;
    }
    int target = laid_out_.body.lines[static_cast<std::size_t>(line)].target;
    if (target < 0) {
        return;
    }
    const Target& t = laid_out_.body.targets[static_cast<std::size_t>(target)];
    focus_.focus(focus_view(), target);
    if (t.kind != Target::Kind::Formula) {
        activate(Clock::now());
    }
}

// The focused formula's LaTeX, or the focused row as text or as LaTeX (tui/RowCopy.h); with
// neither focused, the first formula or row in view stands in.
void Reader::copy(Copy as, Clock::time_point now) {
    FocusView view = focus_view();
    int index = focus_.body_index(view);
    auto copyable = [&](const Target& t) {
        return t.kind == Target::Kind::Formula || t.kind == Target::Kind::Row;
    };
    const auto& targets = laid_out_.body.targets;
    if (index < 0 || !copyable(targets[static_cast<std::size_t>(index)]) || !focus_.seen(view)) {
        index = -1;
        for (int i = 0; i < static_cast<int>(targets.size()) && index < 0; ++i) {
            const Target& t = targets[static_cast<std::size_t>(i)];
            int last = t.first_line + t.line_count - 1;
            if (copyable(t) && last >= focus_.scroll &&
                t.first_line < focus_.scroll + view.viewport) {
                index = i;
            }
        }
        if (index < 0) {
            say("No formula or row in view to copy", now);
            return;
        }
        focus_.focus(view, index);
    }
    const Target& t = targets[static_cast<std::size_t>(index)];
    const ContentBlock* block = nullptr;
    for (const ScreenItem& item : model_->body) {
        if (item.ref.id == t.item && t.block < static_cast<int>(item.blocks.size())) {
            block = &item.blocks[static_cast<std::size_t>(t.block)];
        }
    }
    if (block == nullptr) {
        return;
    }
    const bool latex = t.kind == Target::Kind::Formula || as == Copy::Latex;
    std::string text = t.kind == Target::Kind::Formula ? block->text
                       : latex                         ? row_as_latex(*block, t.row)
                                                       : row_as_text(*block, t.row);
    text = clipboard_safe(text);
    if (!options_.clipboard_unavailable.empty()) {
        say(concat({"Cannot copy: ", options_.clipboard_unavailable}), now);
        return;
    }
    bool copied = options_.copy && options_.copy(text);
    say(copied ? concat({latex ? "Copied LaTeX: " : "Copied: ", sanitize(text, charset_)})
               : "Could not copy to the clipboard",
        now);
}

void Reader::searching(const Input& input, Clock::time_point now) {
    using K = Input::Kind;
    switch (input.kind) {
        case K::Escape:
            mode_ = Mode::Reading;
            search_.reset();
            note_position();
            break;
        case K::Enter:
            go_to_hit(now);
            break;
        case K::Up:
            search_->move(-1);
            break;
        case K::Down:
            search_->move(+1);
            break;
        case K::PageUp:
            search_->move(-SearchBox::hits_shown(lines_));
            break;
        case K::PageDown:
            search_->move(SearchBox::hits_shown(lines_));
            break;
        case K::Left:
            search_->query().left();
            break;
        case K::Right:
            search_->query().right();
            break;
        case K::Home:
            search_->query().home();
            break;
        case K::End:
            search_->query().end();
            break;
        case K::Backspace:
            search_->erase();
            break;
        case K::Delete:
            search_->query().erase_forward();
            search_->changed();
            break;
        case K::EraseLine:
            search_->query().erase_to_start();
            search_->changed();
            break;
        case K::EraseWord:
            search_->query().erase_word();
            search_->changed();
            break;
        case K::Click:
            if (search_->choose_row(input.y)) {
                go_to_hit(now);
            }
            break;
        case K::Char: {
            search_->type(utf8_of(input.ch));
            break;
        }
        default:
            break;
    }
}

void Reader::open_list(PageList::Kind kind) {
    list_.emplace(kind,
                  kind == PageList::Kind::Favourites ? session_.favourites() : session_.recent());
    mode_ = Mode::List;
}

void Reader::choosing(const Input& input, Clock::time_point now) {
    using K = Input::Kind;
    const PageEntry* chosen = list_->chosen();
    switch (input.kind) {
        case K::Escape:
        case K::Backspace:
            mode_ = Mode::Reading;
            list_.reset();
            break;
        case K::Up:
            list_->move(-1);
            break;
        case K::Down:
            list_->move(+1);
            break;
        case K::PageUp:
            list_->move(-SearchBox::hits_shown(lines_));
            break;
        case K::PageDown:
            list_->move(SearchBox::hits_shown(lines_));
            break;
        case K::Home:
            list_->move(-1'000'000);
            break;
        case K::End:
            list_->move(1'000'000);
            break;
        case K::Click:
            if (list_->choose_row(input.y) && list_->chosen() != nullptr) {
                open_page(list_->chosen()->page_id, now);
            }
            break;
        case K::Enter:
            if (chosen != nullptr) {
                open_page(chosen->page_id, now);
            }
            break;
        case K::Char:
            if (input.ch == U'f' && chosen != nullptr &&
                list_->kind() == PageList::Kind::Favourites) {
                std::string title = chosen->title;
                session_.set_favourite(chosen->page_id, false);
                list_->refresh(session_.favourites());
                say(concat(
                        {"Removed from favourites: ", inline_text(line_source(title), charset_)}),
                    now);
            }
            break;
        default:
            break;
    }
}

// Opens a page of the reader's lists, by the app's own presses; the list closes.
void Reader::open_page(const std::string& page_id, Clock::time_point now) {
    const std::string id = page_id;
    GoToResult went = session_.go_to(id);
    if (went != GoToResult::Arrived && went != GoToResult::AlreadyThere) {
        say(went == GoToResult::Unknown ? "That page is not in this version of the app"
                                        : "That page cannot be reached from here",
            now);
        return;
    }
    mode_ = Mode::Reading;
    list_.reset();
    after_change();
}

void Reader::toggle_favourite(Clock::time_point now) {
    if (model_->page_id.empty()) {
        return;
    }
    const bool favourite = !session_.is_favourite(model_->page_id);
    session_.set_favourite(model_->page_id, favourite);
    std::string title = inline_text(line_source(model_->title), charset_);
    say(favourite ? concat({"Added to favourites: ", title, " (F lists them)"})
                  : concat({"Removed from favourites: ", title}),
        now);
}

void Reader::go_to_hit(Clock::time_point now) {
    const SearchHit* hit = search_->chosen();
    if (hit == nullptr) {
        return;
    }
    const SearchHit chosen = *hit;
    // Kept with the screen left, so that back() comes back to these results.
    note_position();
    GoToResult went = session_.go_to(chosen.page_id);
    if (went != GoToResult::Arrived && went != GoToResult::AlreadyThere) {
        search_->say("Not reachable from here");
        return;
    }
    mode_ = Mode::Reading;
    search_.reset();
    after_change();
    if (chosen.block >= 0) {
        // Bring what matched to the top of the view, and focus it when it is a formula.
        FocusView view = focus_view();
        for (const BodyLayout::Place& place : laid_out_.body.blocks) {
            if (place.item == chosen.owner.id && place.block == chosen.block) {
                focus_.scroll = place.first_line;
                focus_.scroll_by(view, 0);
            }
        }
        // The row that matched, else the formula.
        const int row =
            chosen.row > 0 || chosen.field == SearchHit::Field::LegendRow ? chosen.row : -1;
        for (int i = 0; i < static_cast<int>(laid_out_.body.targets.size()); ++i) {
            if (key_of(laid_out_.body.targets[static_cast<std::size_t>(i)]) ==
                FocusKey{chosen.owner.id, chosen.block, row}) {
                focus_.focus(view, i);
            }
        }
        note_position();
    }
    say(concat({"Found on ", inline_text(chosen.title, charset_)}), now);
}

void Reader::say(std::string message, Clock::time_point now, Clock::duration shown_for) {
    message_ = std::move(message);
    message_until_ = now + shown_for;
}

std::string Reader::status(Clock::time_point now) const {
    if (!message_.empty() && now < message_until_) {
        return message_;
    }
    bool unicode = charset_ == Charset::Unicode;
    if (columns_ < 64) {
        return unicode ? "? help · / search · Esc back · q quit"
                       : "? help, / search, Esc back, q quit";
    }
    return unicode ? "↑↓ move · Enter press · Esc back · h home · / search · ? help · q quit"
                   : "Up/Down move, Enter press, Esc back, h home, / search, ? help, q quit";
}

bool Reader::tick(Clock::time_point now) {
    if (options_.log != nullptr && !options_.log->failure().empty() && !log_failure_told_) {
        log_failure_told_ = true;
        say(concat({"Errors cannot be logged: ", options_.log->failure()}), now, notice_time);
    }
    bool changed = session_.tick();
    if (changed || model_->revision != session_.revision()) {
        after_change();
    }
    if (advert_drawn() != interstitial_drawn_ || drawn_banner() != banner_drawn_) {
        changed = true;
        focus_.keep_view(focus_view());
    }
    bool message_now = !message_.empty() && now < message_until_;
    if (message_now != message_shown_) {
        changed = true;
    }
    return changed;
}

std::vector<Row> Reader::rows(Clock::time_point now) {
    if (model_->revision != session_.revision() || model_->generation != session_.generation()) {
        after_change();  // changed by other means than this reader's inputs: a scene loaded
    }
    interstitial_drawn_ = advert_drawn();
    banner_drawn_ = drawn_banner();
    message_shown_ = !message_.empty() && now < message_until_;
    if (columns_ < min_columns || lines_ < min_lines) {
        return full_screen({Line{{{"Terminal too small", Style::Status}}}}, columns_, lines_);
    }
    if (interstitial_drawn_) {
        std::vector<Line> advert;
        for (std::string& row : interstitial_rows(columns_, lines_, charset_)) {
            advert.push_back(Line{{{std::move(row), Style::Advert}}});
        }
        return full_screen(advert, columns_, lines_);
    }
    if (mode_ == Mode::Help) {
        std::vector<Line> help = help_lines(options_.log, body_width(columns_), charset_);
        const int room = lines_ - 1;
        const int total = static_cast<int>(help.size());
        help_scroll_ = std::clamp(help_scroll_, 0, std::max(0, total - room));
        std::vector<Line> shown(help.begin() + help_scroll_,
                                help.begin() + std::min(total, help_scroll_ + room));
        std::vector<Row> rows = full_screen(shown, columns_, room);
        bool more = help_scroll_ + room < total;
        bool unicode = charset_ == Charset::Unicode;
        std::string keys = unicode ? "Esc back · ↑↓ PgUp PgDn scroll" : "Esc back, Up/Down scroll";
        if (more || help_scroll_ > 0) {
            keys += concat(
                {" · ", std::to_string(help_scroll_ + room < total ? help_scroll_ + room : total),
                 "/", std::to_string(total)});
        }
        rows.push_back(Row{fit_line(Line{{{" " + keys, Style::Status}}}, columns_)});
        return rows;
    }
    if (mode_ == Mode::Search) {
        return search_->rows(columns_, lines_, charset_);
    }
    if (mode_ == Mode::List) {
        std::vector<Row> rows = list_->rows(columns_, lines_, charset_);
        if (!message_.empty() && now < message_until_) {
            rows.back() = Row{
                fit_line(Line{{{" " + sanitize(message_, charset_), Style::Status}}}, columns_)};
        }
        return rows;
    }
    FrameInput input;
    input.columns = columns_;
    input.lines = lines_;
    input.charset = charset_;
    input.screen = model_;
    input.body = &laid_out_.body;
    input.focus = &focus_;
    input.bar_first = bar_first_;
    input.banner = banner_drawn_;
    input.status = status(now);
    input.favourite = !model_->page_id.empty() && session_.is_favourite(model_->page_id);
    Frame frame = compose_frame(input);
    drawn_bars_ = frame.bars;
    for (std::size_t b = 0; b < frame.bars.size() && b < bar_first_.size(); ++b) {
        bar_first_[b] = frame.bars[b].first;
    }
    return std::move(frame.rows);
}

}  // namespace formulary::tui
