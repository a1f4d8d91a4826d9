#include "billiard/model/ReviewMySharedProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/utils/DateTimeUtils.h"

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
    e.genMyDataDetail = &ReviewMyRecordProxy::readSummaryNumbers;
    e.selfUserId = []() -> std::string {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    };
    e.nowMs = [] { return double(common::DateTimeUtils::nowMs()); };
    return e;
}

ReviewMySharedProxy::ReviewMySharedProxy() : ReviewMySharedProxy(Env::game()) {}

ReviewMySharedProxy::ReviewMySharedProxy(Env env)
    : platform::mvc::Proxy(NAME),
      _env(std::move(env)),
      _list({F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS, F::REVIEW_GET_MY_SHARED_SUCCESS,
             F::REVIEW_GET_MY_SHARED_FAIL, F::REVIEW_GET_MY_SHARED_NO_MORE},
            {}) {
    if (!_env.logError) _env.logError = [](const std::string& line) { ModelLog::error(line); };
    if (!_env.nowMs) _env.nowMs = [] { return double(common::DateTimeUtils::nowMs()); };
    // The list's calls reach this proxy, so they are set once it exists.
    ReviewPagedList<GameReviewMySharedVo>::Calls calls;
    calls.page = _env.getMySharedVos;
    calls.count = _env.countMyShared;
    auto read = _env.genMyDataDetail;
    calls.readSummary = [read](GameReviewMySharedVo& vo) { return read && read(vo); };
    calls.send = [this](const std::string& note) { sendNotification(note); };
    calls.logError = _env.logError;
    _list = ReviewPagedList<GameReviewMySharedVo>(
        {F::REVIEW_GET_MY_SHARED_COUNT_SUCCESS, F::REVIEW_GET_MY_SHARED_SUCCESS, F::REVIEW_GET_MY_SHARED_FAIL,
         F::REVIEW_GET_MY_SHARED_NO_MORE},
        std::move(calls));
    g_proxy = this;
}

ReviewMySharedProxy::~ReviewMySharedProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewMySharedProxy* ReviewMySharedProxy::proxy() {
    return g_proxy;
}

void ReviewMySharedProxy::checkAccount() {
    const std::string id = _env.selfUserId ? _env.selfUserId() : std::string();
    if (id.empty() || id == _userId) return;
    if (!_userId.empty()) _list.clear();
    _userId = id;
}

void ReviewMySharedProxy::startGetMySharedTotalCount() {
    checkAccount();
    _list.startGetTotalCount();
}

void ReviewMySharedProxy::startGetMyShareds(uint32_t start, uint32_t limit) {
    checkAccount();
    _list.startGet(start, limit);
}

std::vector<ReviewMySharedProxy::SharedPtr>& ReviewMySharedProxy::getMyShareds(uint32_t start,
                                                                               uint32_t limit) {
    checkAccount();
    return _list.get(start, limit);
}

int32_t ReviewMySharedProxy::mySharedTotalCount() {
    checkAccount();
    return _list.datas().totalCount();
}

uint32_t ReviewMySharedProxy::mySharedHaveCount() {
    checkAccount();
    return _list.datas().haveCount();
}

ReviewMySharedProxy::SharedPtr ReviewMySharedProxy::getMySharedById(uint32_t id) {
    checkAccount();
    return _list.datas().getDataById(id);
}

void ReviewMySharedProxy::addNewVo(SharedPtr vo) {
    checkAccount();
    _list.datas().addData(std::move(vo), true);
}

void ReviewMySharedProxy::addNewShared(const std::string& hash, const std::string& oppoId,
                                       const std::string& oppoUsername, const std::string& oppoImgUrl,
                                       const std::string& specDatas) {
    checkAccount();
    auto vo = std::make_shared<GameReviewMySharedVo>();
    vo->oppoId = oppoId;
    vo->oppoUsername = oppoUsername;
    vo->oppoImgUrl = oppoImgUrl;
    vo->specDatas = specDatas;
    vo->status = 2;
    vo->createdAt = _env.nowMs();
    if (!_env.genMyDataDetail || !_env.genMyDataDetail(*vo)) {
        _env.logError("ReviewMySharedProxy.addNewShared: the summary of the shared review does not read: " +
                      specDatas);
        return;
    }
    _list.datas().addTmpData(hash, std::move(vo));
}

void ReviewMySharedProxy::setNewSharedId(const std::string& hash, uint32_t id) {
    checkAccount();
    _list.datas().setTmpDataId(hash, id);
}

}  // namespace billiard
