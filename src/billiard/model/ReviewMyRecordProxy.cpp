/*
 * Connects the generic page cache of ReviewListProxy to the lobby calls for the player's own
 * recorded games. Env supplies the calls, and the list methods forward to the base, which checks
 * the account before touching the cache. A game just recorded goes in through addNewReview under a
 * hash, and setNewReviewId later gives that entry its server id. Whole reviews sit in a separate
 * map by id, emptied by accountChanged, while the award and keep settings outlive a change of
 * account.
 */
#include "billiard/model/ReviewMyRecordProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/ConfigXml.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
ReviewMyRecordProxy* g_proxy = nullptr;

// Accepts one optional sign followed by digits only, so "-5" passes. A lone "-" is not skipped as
// a sign and fails the digit check; empty text fails too.
bool isNumberText(const std::string& t) {
    size_t i = t.size() > 1 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}
}  // namespace

ReviewMyRecordProxy::Env ReviewMyRecordProxy::Env::game() {
    Env e;
    e.getMyRecordVos = [](uint32_t start, uint32_t limit, ResultFn r, FaultFn f) {
        Remoting::getMyRecordVos(start, limit, std::move(r), std::move(f));
    };
    e.countMyRecordVos = [](ResultFn r) { Remoting::countMyRecordVos(std::move(r)); };
    e.genMyDataDetail = &ReviewMyRecordProxy::readSummaryNumbers;
    e.selfUserId = &ReviewMyRecordProxy::gameSelfUserId;
    e.nowMs = &ReviewMyRecordProxy::gameNowMs;
    // logError stays unset here; the ReviewListProxy constructor then falls back to ModelLog.
    return e;
}

bool ReviewMyRecordProxy::readSummaryNumbers(GameReviewMyRecordVo& vo) {
    const auto f = ConfigXml::split(vo.specDatas, ':');
    // All checks come before the first write, so a refused summary leaves vo untouched, and the
    // size test must precede the indexing. "12:1:1:0" gives 12 shots, record type 1, won, not
    // restored.
    if (vo.specDatas.empty() || f.size() < 4 || !isNumberText(f[0]) || !isNumberText(f[1])) return false;
    vo.totalShot = uint32_t(ConfigXml::toInt(f[0]));
    vo.recordType = uint32_t(ConfigXml::toInt(f[1]));
    vo.selfWin = f[2] == "1";
    vo.fromSO = f[3] == "1";
    return true;
}

ReviewMyRecordProxy::ReviewMyRecordProxy() : ReviewMyRecordProxy(Env::game()) {}

// Both braced lists fill the base's structs by position, so their order must match the members of
// Notes and Calls.
ReviewMyRecordProxy::ReviewMyRecordProxy(Env env)
    : ReviewListProxy(
          NAME,
          {F::REVIEW_GET_MY_RECORDS_COUNT_SUCCESS, F::REVIEW_GET_MY_RECORDS_SUCCESS,
           F::REVIEW_GET_MY_RECORDS_FAIL, F::REVIEW_GET_MY_RECORDS_NO_MORE},
          {std::move(env.getMyRecordVos), std::move(env.countMyRecordVos), std::move(env.genMyDataDetail),
           std::move(env.selfUserId), std::move(env.nowMs), std::move(env.logError)}) {
    g_proxy = this;
}

ReviewMyRecordProxy::~ReviewMyRecordProxy() {
    // An older proxy destroyed after a newer one was made must not unregister the newer one.
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewMyRecordProxy* ReviewMyRecordProxy::proxy() {
    return g_proxy;
}

void ReviewMyRecordProxy::startGetMyRecordTotalCount() {
    startTotal();
}

void ReviewMyRecordProxy::startGetMyRecords(uint32_t start, uint32_t limit) {
    startPage(start, limit);
}

std::vector<ReviewMyRecordProxy::RecordPtr>& ReviewMyRecordProxy::getMyRecords(uint32_t start,
                                                                               uint32_t limit) {
    return page(start, limit);
}

int32_t ReviewMyRecordProxy::myRecordTotalCount() {
    return total();
}

uint32_t ReviewMyRecordProxy::myRecordHaveCount() {
    return have();
}

ReviewMyRecordProxy::RecordPtr ReviewMyRecordProxy::getMyRecordById(uint32_t id) {
    return byId(id);
}

void ReviewMyRecordProxy::addNewReview(const std::string& hash, const std::string& oppoId,
                                       const std::string& oppoUsername, const std::string& oppoImgUrl,
                                       const std::string& specDatas) {
    addProvisional(hash, oppoId, oppoUsername, oppoImgUrl, specDatas, 1,
                   "ReviewMyRecordProxy.addNewReview: the summary of the recorded game does not read: ");
}

void ReviewMyRecordProxy::setNewReviewId(const std::string& hash, uint32_t id) {
    setProvisionalId(hash, id);
}

ReviewMyRecordProxy::FullPtr ReviewMyRecordProxy::getFullVo(uint32_t id) {
    // Must run before the lookup, or a review of the previous account could be returned.
    checkAccount();
    auto it = _fullVos.find(id);
    return it == _fullVos.end() ? nullptr : it->second;
}

void ReviewMyRecordProxy::addFullVo(FullPtr vo) {
    checkAccount();
    // A review with the same id replaces the earlier one; null is ignored.
    if (vo) _fullVos[vo->id] = std::move(vo);
}

void ReviewMyRecordProxy::setConfigFromLocalXml(const pugi::xml_node& element) {
    // A file without the element keeps the code's settings; a missing attribute reads 0.
    if (!element) return;
    _cfgAwardWatchCount = ConfigXml::integer(element, "", "watchedAwardCount");
    _cfgAwardType = ConfigXml::integer(element, "", "watchedAwardType");
    _cfgAwardVal = ConfigXml::integer(element, "", "watchedAwardVal");
    _cfgAwardLimit = ConfigXml::integer(element, "", "watchedAwardLimit");
    _cfgMaxKeep = ConfigXml::integer(element, "", "maxKeepRecordCount");
}

void ReviewMyRecordProxy::setConfigFromOnline(const std::string& text) {
    if (text.empty()) return;
    const auto f = ConfigXml::split(text, ',');
    // Counted before any assignment, so either all five settings change or none; fields past the
    // fifth are ignored.
    if (f.size() < 5) {
        logError("setConfigFromOnline: fewer than five settings in \"" + text + "\", kept as they were");
        return;
    }
    _cfgAwardWatchCount = ConfigXml::toInt(f[0]);
    _cfgAwardType = ConfigXml::toInt(f[1]);
    _cfgAwardVal = ConfigXml::toInt(f[2]);
    _cfgAwardLimit = ConfigXml::toInt(f[3]);
    _cfgMaxKeep = ConfigXml::toInt(f[4]);
}

}  // namespace billiard
