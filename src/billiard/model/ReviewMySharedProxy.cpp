/*
 * Serves the player's shared reviews by handing each public call to ReviewListProxy, which does
 * the paging, caching and counting. What is added here is the list's own remote calls, its four
 * notification names and the lookup of the live instance. Env::game binds the real calls, while
 * the other constructor takes them from the caller, so the list can run against substitutes. A
 * review just shared is first entered under its hash through addNewShared and gets its id later
 * through setNewSharedId.
 */
#include "billiard/model/ReviewMySharedProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/ReviewMyRecordProxy.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
ReviewMySharedProxy* g_proxy = nullptr;
}

ReviewMySharedProxy::Env ReviewMySharedProxy::Env::game() {
    Env e;
    e.getMySharedVos = [](uint32_t start, uint32_t limit, ResultFn r, FaultFn f) {
        Remoting::getMySharedVos(start, limit, std::move(r), std::move(f));
    };
    e.countMyShared = [](ResultFn r) { Remoting::countMyShared(std::move(r)); };
    // The reader is the recorded list's own, so both lists take their summary numbers from the
    // same code.
    e.genMyDataDetail = &ReviewMyRecordProxy::readSummaryNumbers;
    e.selfUserId = &ReviewMySharedProxy::gameSelfUserId;
    e.nowMs = &ReviewMySharedProxy::gameNowMs;
    return e;
}

ReviewMySharedProxy::ReviewMySharedProxy() : ReviewMySharedProxy(Env::game()) {}

// Both brace lists are filled by position: count success, page success, fail, no more, then the
// calls. Swapping two entries of the same type would still compile.
ReviewMySharedProxy::ReviewMySharedProxy(Env env)
    : ReviewListProxy(
          NAME,
          {F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS, F::REVIEW_GET_MY_SHARED_SUCCESS,
           F::REVIEW_GET_MY_SHARED_FAIL, F::REVIEW_GET_MY_SHARED_NO_MORE},
          {std::move(env.getMySharedVos), std::move(env.countMyShared), std::move(env.genMyDataDetail),
           std::move(env.selfUserId), std::move(env.nowMs), std::move(env.logError)}) {
    g_proxy = this;
}

ReviewMySharedProxy::~ReviewMySharedProxy() {
    // A newer instance may have taken the pointer over; destroying the older one must not
    // unregister it.
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewMySharedProxy* ReviewMySharedProxy::proxy() {
    return g_proxy;
}

void ReviewMySharedProxy::startGetMySharedTotalCount() {
    startTotal();
}

void ReviewMySharedProxy::startGetMyShareds(uint32_t start, uint32_t limit) {
    startPage(start, limit);
}

std::vector<ReviewMySharedProxy::SharedPtr>& ReviewMySharedProxy::getMyShareds(uint32_t start,
                                                                               uint32_t limit) {
    return page(start, limit);
}

int32_t ReviewMySharedProxy::mySharedTotalCount() {
    return total();
}

uint32_t ReviewMySharedProxy::mySharedHaveCount() {
    return have();
}

ReviewMySharedProxy::SharedPtr ReviewMySharedProxy::getMySharedById(uint32_t id) {
    return byId(id);
}

void ReviewMySharedProxy::addNewVo(SharedPtr vo) {
    addCounted(std::move(vo));
}

void ReviewMySharedProxy::addNewShared(const std::string& hash, const std::string& oppoId,
                                       const std::string& oppoUsername, const std::string& oppoImgUrl,
                                       const std::string& specDatas) {
    addProvisional(hash, oppoId, oppoUsername, oppoImgUrl, specDatas, 2,
                   "ReviewMySharedProxy.addNewShared: the summary of the shared review does not read: ");
}

void ReviewMySharedProxy::setNewSharedId(const std::string& hash, uint32_t id) {
    setProvisionalId(hash, id);
}

}  // namespace billiard
