// What the page can call of the native side: the session's actions (WebSession) and the one
// reader of inline math, which the site's build uses to find every formula to pre-render.
// A C++ exception would reach JavaScript as a bare number, so nothing here lets one out:
// the engine contains the app's failures, and bad input comes back as text.
#include <emscripten/bind.h>

#include "web/native/ModelJson.h"
#include "web/native/WebSession.h"

namespace {

using formulary::web::WebOptions;
using formulary::web::WebSession;

WebSession* make_session(double ad_delay_seconds, double ad_interval_seconds) {
    return new WebSession(WebOptions{.ad_delay_seconds = ad_delay_seconds,
                                     .ad_interval_seconds = ad_interval_seconds});
}

std::string inline_pieces(const std::string& source) {
    return formulary::web::inline_pieces(source).dump();
}

}  // namespace

EMSCRIPTEN_BINDINGS(formulary) {
    emscripten::class_<WebSession>("WebSession")
        .constructor(&make_session, emscripten::allow_raw_pointers())
        .function("load", &WebSession::load)
        .function("screen", &WebSession::screen)
        .function("content", &WebSession::content)
        .function("press", &WebSession::press)
        .function("goTo", &WebSession::go_to)
        .function("back", &WebSession::back)
        .function("canGoBack", &WebSession::can_go_back)
        .function("notePosition", &WebSession::note_position)
        .function("prepareSearch", &WebSession::prepare_search)
        .function("search", &WebSession::search)
        .function("tick", &WebSession::tick)
        .function("closeInterstitial", &WebSession::close_interstitial)
        .function("isFavourite", &WebSession::is_favourite)
        .function("setFavourite", &WebSession::set_favourite)
        .function("favourites", &WebSession::favourites)
        .function("recent", &WebSession::recent)
        .function("takeEvents", &WebSession::take_events);
    emscripten::function("inlinePieces", &inline_pieces);
}
