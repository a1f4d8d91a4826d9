/*
 * Carries calls between the game and the web page that hosts it. Outgoing operations become page
 * calls by function name; answers come back through registered callbacks, which check them before
 * passing them to services, notifications or the currency settings. Both directions share one
 * Bridge: the page must be set before regExternal, which works once until reset, while services
 * are looked up when an answer arrives. Standard exceptions from the page are logged and dropped,
 * so the game goes on without an answer. Text commands reach the operations through callByName and
 * a fixed table.
 */
#include "billiard/utils/ExternalUtils.h"

#include <exception>
#include <map>
#include <string>

#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/client/HostPageCallVo.h"
#include "billiard/model/data/server/ServerFeedVo.h"
#include "platform/sdk/HostPage.h"

namespace billiard {

namespace {

using json = nlohmann::json;

// The bridge is one per run, as the page is: its state lives here and reset() puts it back.
struct Bridge {
    // Not owned: setHostPage stores the bare pointer and nothing here deletes it, so the page must
    // outlive its use here or be replaced by null first.
    platform::HostPage* page = nullptr;
    ExternalUtils::Services services;
    // Stays set after a failed registration or one without a page; only reset() clears it.
    bool registered = false;
    // Set when the start-game invite dialog opens and used up by the next valid answer, whose
    // handler takes it from here and not from the page's arguments.
    std::optional<std::string> keptVsFriendRequestId;
};

Bridge& bridge() {
    static Bridge b;
    return b;
}

void logError(const std::string& line) {
    ModelLog::error("ExternalUtils: " + line);
}

// The callers rely on no answer, and a failing page must not take the game down with it.
json callPage(const char* function, json args = json::array()) {
    auto* page = bridge().page;
    // No page gives JSON null, the same as after a caught exception, so a caller cannot tell
    // either from a page that answered null.
    if (!page) return nullptr;
    try {
        return page->call(function, args);
    } catch (const std::exception& e) {
        logError(std::string("host page call ") + function + " failed: " + e.what());
    }
    return nullptr;
}

// Folds the page's answer to text: a string as it is, a whole number in decimal, so 42 becomes
// "42". Null, fractions, booleans and objects give an empty string, which therefore also stands
// for no answer.
std::string textResult(const char* function) {
    json r = callPage(function);
    if (r.is_string()) return r.get<std::string>();
    if (r.is_number_integer()) return r.dump();
    return {};
}

void send(const std::string& name, std::any body = {}) {
    // Without a send service the notification is dropped.
    if (bridge().services.send) bridge().services.send(name, std::move(body));
}

bool isDigits(const std::string& t, size_t maxBytes) {
    // The empty test is needed because find_first_not_of also returns npos for an empty text,
    // which would then pass as digits.
    return !t.empty() && t.size() <= maxBytes && t.find_first_not_of("0123456789") == std::string::npos;
}

// A page value as an id: a text or a whole number, digits only.
std::optional<std::string> idOf(const json& v) {
    // Ids are kept as text: the number 1200 and the string "1200" give the same id, and leading
    // zeros in a string survive. A number stored as a float, such as 12.0, is refused even though
    // its value is whole.
    std::string t;
    if (v.is_string()) {
        t = v.get<std::string>();
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0) {
        t = v.dump();
    } else {
        return std::nullopt;
    }
    if (!isDigits(t, ExternalUtils::kMaxIdBytes)) return std::nullopt;
    return t;
}

bool usableToken(const std::string& t) {
    // Accepts 1 to kMaxTokenBytes bytes, each from 0x21 to 0x7E, so blanks, line breaks and
    // non-ASCII bytes are refused.
    if (t.empty() || t.size() > ExternalUtils::kMaxTokenBytes) return false;
    for (unsigned char c : t)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

const json& arg(const json& args, size_t i) {
    // A shared null stands in for a missing argument, so handlers can test the type without
    // checking the count first. Otherwise the reference points into args and must not outlive it.
    static const json none;
    if (!args.is_array() || i >= args.size()) return none;
    return args[i];
}

// An invite answer's request id and invited ids; none when either is missing or bad.
std::optional<std::pair<std::string, std::vector<std::string>>> inviteOf(const json& args) {
    const json& a = arg(args, 0);
    // The contains tests must come before the lookups: operator[] on a const json object has
    // undefined behaviour for a missing key.
    if (!a.is_object() || !a.contains("request") || !a.contains("to") || !a["to"].is_array())
        return std::nullopt;
    auto request = idOf(a["request"]);
    if (!request) {
        logError("an invite answer without a usable request id is ignored");
        return std::nullopt;
    }
    std::vector<std::string> to;
    // One bad id drops the whole answer, so the service never receives a partial list. Duplicate
    // ids are kept.
    for (const auto& v : a["to"]) {
        auto id = idOf(v);
        if (!id) {
            logError("an invite answer with a bad invited id is ignored");
            return std::nullopt;
        }
        to.push_back(*id);
        // Tested after the push, so exactly kMaxInvited ids pass and one more refuses the answer
        // instead of cutting it.
        if (to.size() > ExternalUtils::kMaxInvited) {
            logError("an invite answer with too many invited ids is ignored");
            return std::nullopt;
        }
    }
    // An empty list means nobody was invited; it ends without a log line, unlike a bad id or too
    // many of them.
    if (to.empty()) return std::nullopt;
    return std::make_pair(*request, std::move(to));
}

// Works on bytes, and reading them as unsigned char keeps UTF-8 text usable: 0xC3 is 195 here,
// while as a signed char it would be negative and count as below 0x20.
bool controlFree(const std::string& t) {
    for (unsigned char c : t)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The fixed table behind "CALL_HOST_PAGE": the operation and its argument counts.
struct Callable {
    // Both bounds are inclusive. callByName checks them before run, and the table's lambdas rely
    // on that when they index their parameters.
    size_t minArgs = 0;
    size_t maxArgs = 0;
    std::function<void(const std::vector<std::string>&)> run;
};

// The keys are the game's names, which can differ from the page's: "hiddenLoading" ends in the
// page function "hideLoading". Entries for getters make the page call and drop the text, since
// callByName only reports whether the operation ran.
const std::map<std::string, Callable>& callTable() {
    using E = ExternalUtils;
    using P = const std::vector<std::string>&;
    // fn is captured by value because the wrapped lambda stays in the static table after this
    // local helper is gone.
    auto none = [](void (*fn)()) { return Callable{0, 0, [fn](P) { fn(); }}; };
    static const std::map<std::string, Callable> table = {
        {"backToV1CauseError", none(&E::backToV1CauseError)},
        {"backToV1CauseSoftware", none(&E::backToV1CauseSoftware)},
        {"backToV1CauseSlow", none(&E::backToV1CauseSlow)},
        {"openInviteDialog", none(&E::openInviteDialog)},
        {"openStartGameInviteDialog", {1, 1, [](P p) { E::openStartGameInviteDialog(p[0]); }}},
        {"getFacebookFriends", none(&E::getFacebookFriends)},
        {"postFeed",
         {6, 7, [](P p) { E::postFeed(p[0], p[1], p[2], p[3], p[4], p[5], p.size() > 6 ? p[6] : ""); }}},
        {"getFacebookUserCurrency", none(&E::getFacebookUserCurrency)},
        {"gotoFacebook", none(&E::gotoFacebook)},
        {"facebookJSLogin", none(&E::facebookJSLogin)},
        {"checkLoginState", none(&E::checkLoginState)},
        {"getRequestIds", {0, 0, [](P) { (void)E::getRequestIds(); }}},
        {"getVsFriend", {0, 0, [](P) { (void)E::getVsFriend(); }}},
        {"getTrickId", {0, 0, [](P) { (void)E::getTrickId(); }}},
        {"getReviewId", {0, 0, [](P) { (void)E::getReviewId(); }}},
        {"getQqOpenId", {0, 0, [](P) { (void)E::getQqOpenId(); }}},
        {"getQqOpenKey", {0, 0, [](P) { (void)E::getQqOpenKey(); }}},
        {"getQqPf", {0, 0, [](P) { (void)E::getQqPf(); }}},
        {"getQqPfKey", {0, 0, [](P) { (void)E::getQqPfKey(); }}},
        {"loginByQQ", none(&E::loginByQQ)},
        {"openAppStore", none(&E::openAppStore)},
        {"openGooglePlay", none(&E::openGooglePlay)},
        {"hiddenLoading", none(&E::hiddenLoading)},
        {"initTrialPay", none(&E::initTrialPay)},
    };
    return table;
}

}  // namespace

void ExternalUtils::setHostPage(platform::HostPage* page) {
    // A new page does not get the callbacks by being set: regExternal has to run after this, and
    // once it has run it returns early until reset().
    bridge().page = page;
}

platform::HostPage* ExternalUtils::hostPage() {
    return bridge().page;
}

void ExternalUtils::setServices(Services services) {
    bridge().services = std::move(services);
}

void ExternalUtils::reset() {
    // Replaces the page, services, flag and kept request id together. Callbacks already added to a
    // page are not withdrawn, so a late answer finds empty services, which the handlers test
    // before use.
    bridge() = Bridge{};
}

bool ExternalUtils::registered() {
    return bridge().registered;
}

void ExternalUtils::regExternal() {
    Bridge& b = bridge();
    if (b.registered) return;
    b.registered = true;  // before the first registration: a failure is not tried again
    if (!b.page) {
        logError("regExternal: no host page; its answers are not heard this run");
        return;
    }
    const std::pair<const char*, void (*)(const json&)> callbacks[] = {
        {"inviteCallBack", &onInviteCallBack},
        {"inviteStartGameCallBack", &onInviteStartGameCallBack},
        {"fbLoginCB", &onFbLoginCB},
        {"checkLoginStateCB", &onCheckLoginStateCB},
        {"postFeedCallBack", &onPostFeedCallBack},
        {"getUserCurrencyCallBack", &onGetUserCurrencyCallBack},
        {"getFriendsCallBack", &onGetFriendsCallBack},
    };
    // A throw part way keeps the callbacks added so far and skips the rest.
    try {
        for (const auto& entry : callbacks) {
            // Copies by name: clang 14 cannot capture a structured binding.
            auto fn = entry.second;
            const std::string name = entry.first;
            // The callback can run long after this loop, so it holds its own copies of the
            // function pointer and the name.
            b.page->addCallback(name, [fn, name](const json& args) {
                // An answer the game cannot take must not reach the page as an error of its own.
                try {
                    fn(args);
                } catch (const std::exception& e) {
                    logError(name + " failed: " + e.what());
                }
            });
        }
    } catch (const std::exception& e) {
        logError(std::string("regExternal failed: ") + e.what());
    }
}

void ExternalUtils::backToV1CauseError() {
    callPage("backToV1CauseError");
}

void ExternalUtils::backToV1CauseSoftware() {
    callPage("backToV1CauseSoftware");
}

void ExternalUtils::backToV1CauseSlow() {
    callPage("backToV1CauseSlow");
}

void ExternalUtils::openInviteDialog() {
    callPage("sendInvite", json::array({S::inviteTitle(), S::inviteMessage()}));
}

void ExternalUtils::openStartGameInviteDialog(const std::string& vfRequestId) {
    // Stored before the page call, so an answer delivered during that call already finds it.
    // Opening another dialog overwrites the earlier id.
    bridge().keptVsFriendRequestId = vfRequestId;
    callPage("sendStartGameInvite", json::array({S::inviteGameTitle(), S::inviteGameMessage()}));
}

const std::optional<std::string>& ExternalUtils::keptVsFriendRequestId() {
    return bridge().keptVsFriendRequestId;
}

void ExternalUtils::getFacebookFriends() {
    callPage("getFriends");
}

void ExternalUtils::postFeed(const std::string& postTypeId, const std::string& name, const std::string& link,
                             const std::string& discription, const std::string& picture,
                             const std::string& caption, const std::string& actions) {
    (void)actions;  // the page's feed takes six arguments
    callPage("postFeed", json::array({postTypeId, name, link, discription, picture, caption}));
}

void ExternalUtils::getFacebookUserCurrency() {
    if (!CC::IS_PC_VER()) return;
    callPage("getUserCurrency");
}

void ExternalUtils::buyDiamondsAtFacebook(const std::string& productId, const std::string& requestId,
                                          PageCallback cbFunc) {
    // Off the PC version or without a page, nothing is opened and cbFunc is dropped without being
    // called.
    if (!CC::IS_PC_VER() || !bridge().page) return;
    try {
        // Added before the purchase opens, so its answer has somewhere to arrive; if adding it
        // throws, the purchase is not started.
        bridge().page->addCallback("buyDiamondsCallBack", std::move(cbFunc));
    } catch (const std::exception& e) {
        logError(std::string("buyDiamondsCallBack not registered: ") + e.what());
        return;
    }
    callPage("buyDiamonds", json::array({productId, requestId}));
}

void ExternalUtils::showTrialPayWall(const std::string& requestId, const std::string& thirdPartyId,
                                     PageCallback cbFunc) {
    // Same order as buyDiamondsAtFacebook, callback first and page call second, but without the PC
    // version test.
    if (!bridge().page) return;
    try {
        bridge().page->addCallback("trialPayCloseCallback", std::move(cbFunc));
    } catch (const std::exception& e) {
        logError(std::string("trialPayCloseCallback not registered: ") + e.what());
        return;
    }
    callPage("showTrialPayWall", json::array({requestId, thirdPartyId}));
}

void ExternalUtils::gotoFacebook() {
    callPage("gotoFacebook");
}

void ExternalUtils::facebookJSLogin() {
    callPage("fbLogin");
}

void ExternalUtils::checkLoginState() {
    callPage("checkLoginState");
}

std::optional<std::vector<std::string>> ExternalUtils::getRequestIds() {
    const std::string text = textResult("getRequestIds");
    if (text.empty()) return std::nullopt;
    std::vector<std::string> ids;
    // Splits on commas and keeps empty pieces: "12,34" gives "12" and "34", while "12," gives "12"
    // and "". In the second case s reaches text.size(), where substr still returns an empty string
    // instead of throwing. The pieces are not checked as ids.
    for (size_t s = 0;;) {
        size_t c = text.find(',', s);
        ids.push_back(text.substr(s, c == std::string::npos ? std::string::npos : c - s));
        if (c == std::string::npos) break;
        s = c + 1;
    }
    return ids;
}

std::string ExternalUtils::getVsFriend() {
    return textResult("getVsFirend");
}

std::string ExternalUtils::getTrickId() {
    return textResult("getTrickId");
}

std::string ExternalUtils::getReviewId() {
    return textResult("getReviewId");
}

std::string ExternalUtils::getQqOpenId() {
    return textResult("getOpenId");
}

std::string ExternalUtils::getQqOpenKey() {
    return textResult("getOpenKey");
}

std::string ExternalUtils::getQqPf() {
    return textResult("getPf");
}

std::string ExternalUtils::getQqPfKey() {
    return textResult("getPfKey");
}

void ExternalUtils::loginByQQ() {
    callPage("loginByQQ");
}

void ExternalUtils::openAppStore() {
    callPage("openAppStore");
}

void ExternalUtils::openGooglePlay() {
    callPage("openGooglePlay");
}

void ExternalUtils::hiddenLoading() {
    callPage("hideLoading");
}

void ExternalUtils::initTrialPay() {
    callPage("initTrialPay");
}

bool ExternalUtils::callByName(const std::string& funcName, const std::vector<std::string>& params) {
    const auto& table = callTable();
    auto it = table.find(funcName);
    if (it == table.end()) {
        // The unknown name is cut to 64 bytes and replaced if it holds control characters, so it
        // can neither flood the log nor break its line.
        std::string shown = funcName.substr(0, 64);
        if (!controlFree(shown)) shown = "(unprintable)";
        logError("CALL_HOST_PAGE names no bridge operation: \"" + shown + "\"");
        return false;
    }
    // For example, postFeed takes 6 or 7 parameters, so 5 or 8 are refused here before its lambda
    // can index past the end.
    if (params.size() < it->second.minArgs || params.size() > it->second.maxArgs) {
        logError("CALL_HOST_PAGE " + funcName + " with " + std::to_string(params.size()) +
                 " arguments is refused");
        return false;
    }
    try {
        it->second.run(params);
    } catch (const std::exception& e) {
        logError("CALL_HOST_PAGE " + funcName + " failed: " + e.what());
        return false;
    }
    // True means the operation was found and ran, not that the page obeyed: callPage swallows page
    // failures, so even a missing page ends here.
    return true;
}

std::vector<std::string> ExternalUtils::callableNames() {
    std::vector<std::string> names;
    // Names come out sorted, as the table is a std::map.
    for (const auto& [name, c] : callTable()) names.push_back(name);
    return names;
}

void ExternalUtils::onInviteCallBack(const json& args) {
    auto invite = inviteOf(args);
    if (!invite) return;
    if (bridge().services.startInviteUsers) bridge().services.startInviteUsers(invite->first, invite->second);
}

void ExternalUtils::onInviteStartGameCallBack(const json& args) {
    auto invite = inviteOf(args);
    if (!invite) return;
    Bridge& b = bridge();
    // If no dialog left a request id behind, the service gets an empty string in its place.
    const std::string kept = b.keptVsFriendRequestId.value_or("");
    if (b.services.startPlayGameInviteFacebookUsers)
        b.services.startPlayGameInviteFacebookUsers(invite->first, kept, invite->second);
    // Cleared even when no service took the answer, so a later answer cannot reuse an old id. A
    // rejected answer has returned above and leaves the id waiting.
    b.keptVsFriendRequestId.reset();
}

void ExternalUtils::onFbLoginCB(const json& args) {
    const json& t = arg(args, 0);
    if (!t.is_string()) return;  // the person declined
    const std::string token = t.get<std::string>();
    if (!usableToken(token)) {
        logError("fbLoginCB: the page's token is not usable and is ignored");
        return;
    }
    Bridge& b = bridge();
    // The token is stored before the notification goes out, so a listener that logs in at once
    // finds it set.
    if (b.services.setFacebookAccessToken) b.services.setFacebookAccessToken(token);
    send("CANVAS_WEB_LOGIN");
    if (b.services.unShowSystemInfo) b.services.unShowSystemInfo();
}

void ExternalUtils::onCheckLoginStateCB(const json& args) {
    const json& s = arg(args, 0);
    const json& t = arg(args, 1);
    const std::string state = s.is_string() ? s.get<std::string>() : std::string();
    const std::string token = t.is_string() ? t.get<std::string>() : std::string();
    Bridge& b = bridge();
    // Only "connected" with a usable token logs in and returns. Other outcomes fall through to the
    // dialog: "not_authorized" asks for authorisation, and the rest, including "connected" with an
    // empty or refused token, ask for a login.
    if (state == "connected" && !token.empty()) {
        if (usableToken(token)) {
            if (b.services.setFacebookAccessToken) b.services.setFacebookAccessToken(token);
            send("CANVAS_WEB_LOGIN");
            return;
        }
        logError("checkLoginStateCB: the page's token is not usable and is ignored");
    }
    const bool authorize = state == "not_authorized";
    if (b.services.showLoginStateDialog)
        b.services.showLoginStateDialog(authorize ? S::needFacebookAuth() : S::needLoginToFacebook(),
                                        authorize ? S::btAuth() : S::btLogin());
}

void ExternalUtils::onPostFeedCallBack(const json& args) {
    const auto feedId = idOf(arg(args, 0));
    const json& answer = arg(args, 1);
    std::optional<std::string> postId;
    if (answer.is_object() && answer.contains("post_id")) {
        const json& p = answer["post_id"];
        // A whole number is turned into its digits and a negative one into an empty text, which
        // the test below refuses. Underscores are allowed, so "12_34" passes and "12-34" does not.
        // An absent post_id is not logged, a bad one is, and both leave postId empty.
        std::string t = p.is_string() ? p.get<std::string>()
                                      : (p.is_number_integer() && p.get<int64_t>() >= 0 ? p.dump() : "");
        if (!t.empty() && t.size() <= kMaxPostIdBytes &&
            t.find_first_not_of("0123456789_") == std::string::npos) {
            postId = t;
        } else {
            logError("postFeedCallBack: a bad post id is taken as no post");
        }
    }
    // The notification goes out either way: without a body when the feed id or post id is missing,
    // with a ServerFeedVo when both are good. Listeners must check for the body before using it.
    if (!feedId || !postId) {
        send("FEED_CALL_BACK");
        return;
    }
    ServerFeedVo vo;
    vo.id = *feedId;
    vo.postId = *postId;
    // Without a clock service, postDate keeps the default that ServerFeedVo gives it.
    if (bridge().services.nowMs) vo.postDate = bridge().services.nowMs();
    send("FEED_CALL_BACK", vo);
}

void ExternalUtils::onGetUserCurrencyCallBack(const json& args) {
    const json& a = arg(args, 0);
    // Missing or wrongly typed fields end quietly; only a well-typed answer with odd values is
    // logged further down.
    if (!a.is_object() || !a.contains("currency") || !a["currency"].is_object()) return;
    const json& c = a["currency"];
    if (!c.contains("user_currency") || !c.contains("usd_exchange_inverse")) return;
    const json& code = c["user_currency"];
    const json& factor = c["usd_exchange_inverse"];
    if (!code.is_string() || !factor.is_number()) return;
    const std::string text = code.get<std::string>();
    const double f = factor.get<double>();
    // Writing !(f > 0) also refuses NaN, which a test for f <= 0 would let through. "EUR" with 0.9
    // passes, while "eur", "EURO" or a factor of 0 does not.
    if (text.size() != 3 || text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos ||
        !(f > 0) || f > 1e7) {
        logError("getUserCurrencyCallBack: an odd currency answer is ignored");
        return;
    }
    // Both settings change only after both values have passed, so a refused answer leaves the
    // earlier pair in place.
    CC::setFACEBOOK_CURRENCY(text);
    CC::setFACEBOOK_EXCHANGE(f);
}

void ExternalUtils::onGetFriendsCallBack(const json& args) {
    const json& a = arg(args, 0);
    if (!a.is_object() || !a.contains("data") || !a["data"].is_array()) {
        logError("getFriendsCallBack: no friend list in the page's answer");
        return;
    }
    json data = json::array();
    size_t skipped = 0;
    for (const auto& f : a["data"]) {
        // The cap counts accepted friends, not entries read. Once it is reached, one further entry
        // ends the loop, even if that entry would have been skipped.
        if (data.size() >= kMaxFriends) {
            logError("getFriendsCallBack: the friend list is cut at " + std::to_string(kMaxFriends));
            break;
        }
        std::optional<std::string> id = f.is_object() && f.contains("id") ? idOf(f["id"]) : std::nullopt;
        const json* name = f.is_object() && f.contains("name") ? &f["name"] : nullptr;
        // The order matters: name may be null and must be tested before it is followed, and
        // get<std::string>() throws on a value that is not a string.
        if (!id || !name || !name->is_string() || name->get<std::string>().empty() ||
            name->get<std::string>().size() > kMaxNameBytes || !controlFree(name->get<std::string>())) {
            ++skipped;
            continue;
        }
        // Only the id and the name are copied, so other fields of an entry go no further, and a
        // numeric id such as 7 becomes the text "7".
        data.push_back({{"id", *id}, {"name", name->get<std::string>()}});
    }
    if (skipped) ModelLog::info("ExternalUtils: " + std::to_string(skipped) + " friend entries skipped");
    // Sent even when every entry was skipped, so the service still learns that an answer came,
    // with an empty list under "data".
    if (bridge().services.processFacebookFriends) bridge().services.processFacebookFriends({{"data", data}});
}

}  // namespace billiard
