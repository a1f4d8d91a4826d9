/*
 * Serves the mobile offer wall: an SDK first connects with its key and gets a session, and
 * content(), wall() and complete() then demand that session. wall() draws the offers together with
 * a form whose post lands in complete(). complete() records the offer in WallState, has
 * WallReporter tell the lobby server, and ends by drawing the wall again with a notice. State and
 * reporter are held by reference and must outlive the site.
 */
#include "OfferWallSite.h"

#include <httplib.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "HtmlPage.h"
#include "SiteRequests.h"
#include "WallPages.h"

namespace providers {

namespace {

// Player ids of the lobby server: digits, at most 32.
bool playerId(const std::string& id) {
    // The digits are compared as characters and not converted, so ids of 32 digits pass although
    // they would not fit a 64-bit integer.
    return !id.empty() && id.size() <= 32 && id.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

OfferWallSite::OfferWallSite(WallState& state, const WallReporter& reporter, std::set<std::string> keys)
    : _state(state), _reporter(reporter), _keys(std::move(keys)) {}

bool OfferWallSite::wellFormedKey(const std::string& key) {
    // With the length fixed at 60 and exactly one dash demanded at the end, an accepted key has 59
    // letters or digits. The dash may stand anywhere.
    if (key.size() != 60) return false;
    int dashes = 0;
    // The characters are taken as unsigned because std::isalnum has undefined behaviour for
    // negative values, which a plain char can give for bytes above 127.
    for (unsigned char c : key) {
        if (c == '-') {
            ++dashes;
        } else if (!std::isalnum(c)) {
            return false;
        }
    }
    return dashes == 1;
}

bool OfferWallSite::knownPlacement(const std::string& name) {
    for (const char* p : PLACEMENTS)
        if (name == p) return true;
    return false;
}

void OfferWallSite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Post("/sdk/connect", on([this](const Req& q, Res& r) { connect(q, r); }));
    server.Get("/sdk/content", on([this](const Req& q, Res& r) { content(q, r); }));
    // A plain visit has no notice; only complete() passes one.
    server.Get("/wall", on([this](const Req& q, Res& r) { wall(q, r, ""); }));
    server.Post("/wall/complete", on([this](const Req& q, Res& r) { complete(q, r); }));
}

void OfferWallSite::connect(const httplib::Request& req, httplib::Response& res) {
    // With exceptions switched off, a malformed body gives a discarded value that is not an
    // object. It then falls to the empty key below, like a body without a text key, and is refused
    // with 401 instead of throwing.
    auto j = nlohmann::json::parse(req.body, nullptr, false);
    const std::string key =
        j.is_object() && j.contains("key") && j["key"].is_string() ? j["key"].get<std::string>() : "";
    // A configured list is matched exactly and the form is not looked at; the form counts only
    // when no list was given.
    const bool accepted = _keys.empty() ? wellFormedKey(key) : _keys.count(key) > 0;
    if (!accepted) {
        SiteRequests::json(res, 401, {{"error", "unknown SDK key"}});
        return;
    }
    auto session = _state.newSession();
    if (!session) {
        SiteRequests::json(res, 500, {{"error", "no session could be made"}});
        return;
    }
    SiteRequests::json(res, 200, {{"session", *session}});
}

void OfferWallSite::content(const httplib::Request& req, httplib::Response& res) {
    if (!_state.validSession(SiteRequests::param(req, "session"))) {
        SiteRequests::json(res, 401, {{"error", "not connected"}});
        return;
    }
    const std::string placement = SiteRequests::param(req, "placement");
    if (!knownPlacement(placement)) {
        SiteRequests::json(res, 404, {{"error", "no such placement"}});
        return;
    }
    // Only the number of offers is told, and it does not depend on the placement.
    SiteRequests::json(res, 200, {{"placement", placement}, {"offers", WallState::offers().size()}});
}

void OfferWallSite::wall(const httplib::Request& req, httplib::Response& res, const std::string& notice) {
    const std::string session = SiteRequests::param(req, "session");
    const std::string user = SiteRequests::param(req, "user");
    const std::string ret = SiteRequests::param(req, "return");
    const std::string placement = SiteRequests::param(req, "placement");
    // The checks run in order and the first failure answers: the session with 401, then player and
    // placement, then the return address, with 400.
    if (!_state.validSession(session)) {
        SiteRequests::html(res, 401, HtmlPage::message("Offer wall", "The wall is not connected."));
        return;
    }
    if (!playerId(user) || !knownPlacement(placement)) {
        SiteRequests::html(res, 400, HtmlPage::message("Offer wall", "No player or placement is named."));
        return;
    }
    // The close link goes back to the game on this machine only.
    if (!SiteRequests::allowedReturn(ret) || !platform::WebAddress::parse(ret) ||
        !platform::WebAddress::isLoopbackHost(platform::WebAddress::parse(ret)->host)) {
        SiteRequests::html(res, 400, HtmlPage::message("Offer wall", "The return address is not allowed."));
        return;
    }
    // The four values are posted back under the names wall() reads, because complete() hands its
    // own request to wall(). A value dropped here would make the page after a completion fail
    // these checks.
    WallPages::Form form{"/wall/complete",
                         {{"session", session}, {"user", user}, {"placement", placement}, {"return", ret}},
                         ret};
    SiteRequests::html(res, 200,
                       WallPages::offerList("Offer wall", _state.completions("mobile", user), form, notice));
}

void OfferWallSite::complete(const httplib::Request& req, httplib::Response& res) {
    const std::string user = SiteRequests::param(req, "user");
    if (!_state.validSession(SiteRequests::param(req, "session")) || !playerId(user)) {
        SiteRequests::html(res, 401, HtmlPage::message("Offer wall", "The wall is not connected."));
        return;
    }
    // "mobile" must match the name used for completions() in wall() and for report() below, or the
    // wall would list offers under a different name than they are recorded.
    auto done = _state.complete("mobile", user, SiteRequests::param(req, "offer"));
    if (!done) {
        SiteRequests::html(res, 400, HtmlPage::message("Offer wall", "No such offer."));
        return;
    }
    std::string notice;
    if (done->reported) {
        notice = "This offer was completed already.";
    } else if (std::string why;
               _reporter.report("mobile", done->completionId, done->diamonds, "userId", user, &why)) {
        // Marked only after the report succeeded. Marking earlier would make a failed report look
        // finished, and the next try would end at "completed already" with no diamonds sent.
        _state.markReported(done->completionId);
        notice = "Done: " + std::to_string(done->diamonds) + " diamonds wait in the game.";
    } else {
        // why is still in scope here, since a variable declared in an if's condition also lives in
        // its else branch.
        notice = "The game's server could not be told yet (" + why + "); complete it again later.";
    }
    wall(req, res, notice);
}

}  // namespace providers
