#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "billiard/model/ModelLog.h"
#include "billiard/model/ReviewPagedList.h"
#include "billiard/model/data/server/GameReviewMyRecordVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "common/utils/DateTimeUtils.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// What both review list models share: the page cache of one of the player's lists, the
// provisional entries of reviews just made until the server's id for them arrives, and the
// account the cache belongs to. Each public call first checks the account: when the own user id
// has changed, the list is forgotten (and whatever else the model keeps for the account).
template <class VO>
class ReviewListProxy : public platform::mvc::Proxy {
  public:
    using Ptr = std::shared_ptr<VO>;
    using List = ReviewPagedList<VO>;
    using ResultFn = typename List::ResultFn;
    using FaultFn = typename List::FaultFn;

    bool isRequesting() const { return _list.inFlight(); }

  protected:
    struct Calls {
        std::function<void(uint32_t start, uint32_t limit, ResultFn, FaultFn)> page;
        std::function<void(ResultFn)> count;
        std::function<bool(GameReviewMyRecordVo&)> readSummary;
        std::function<std::string()> selfUserId;
        std::function<double()> nowMs;
        std::function<void(const std::string&)> logError;
    };

    ReviewListProxy(const char* name, typename List::Notes notes, Calls calls)
        : platform::mvc::Proxy(name), _calls(std::move(calls)), _list(notes, {}) {
        if (!_calls.logError) _calls.logError = [](const std::string& line) { ModelLog::error(line); };
        if (!_calls.nowMs) _calls.nowMs = gameNowMs;
        // The list's calls reach this proxy, so they are set once it exists.
        typename List::Calls list;
        list.page = _calls.page;
        list.count = _calls.count;
        auto read = _calls.readSummary;
        list.readSummary = [read](VO& vo) { return read && read(vo); };
        list.send = [this](const std::string& note) { sendNotification(note); };
        list.logError = _calls.logError;
        _list = List(notes, std::move(list));
    }

    // The game's own user id (PlayerProxy.self), empty before the log-in.
    static std::string gameSelfUserId() {
        auto* p = PlayerProxy::proxy();
        auto self = p ? p->self() : nullptr;
        return self ? self->userId : std::string();
    }
    static double gameNowMs() { return double(common::DateTimeUtils::nowMs()); }

    void checkAccount() {
        const std::string id = _calls.selfUserId ? _calls.selfUserId() : std::string();
        if (id.empty() || id == _userId) return;
        if (!_userId.empty()) {
            _list.clear();
            accountChanged();
        }
        _userId = id;
    }
    // After the list of another account was forgotten.
    virtual void accountChanged() {}

    void startTotal() {
        checkAccount();
        _list.startGetTotalCount();
    }
    void startPage(uint32_t start, uint32_t limit) {
        checkAccount();
        _list.startGet(start, limit);
    }
    // The reused result list, filled with the page's cached entries.
    std::vector<Ptr>& page(uint32_t start, uint32_t limit) {
        checkAccount();
        return _list.get(start, limit);
    }
    int32_t total() {
        checkAccount();
        return _list.datas().totalCount();
    }
    uint32_t have() {
        checkAccount();
        return _list.datas().haveCount();
    }
    Ptr byId(uint32_t id) {
        checkAccount();
        return _list.datas().getDataById(id);
    }
    void addCounted(Ptr vo) {
        checkAccount();
        _list.datas().addData(std::move(vo), true);
    }
    // A review just made, kept under its hash until its id arrives; left out, with `refusal` and
    // the summary logged, when the summary does not read.
    void addProvisional(const std::string& hash, const std::string& oppoId, const std::string& oppoUsername,
                        const std::string& oppoImgUrl, const std::string& specDatas, int32_t status,
                        const std::string& refusal) {
        checkAccount();
        auto vo = std::make_shared<VO>();
        vo->oppoId = oppoId;
        vo->oppoUsername = oppoUsername;
        vo->oppoImgUrl = oppoImgUrl;
        vo->specDatas = specDatas;
        vo->status = status;
        vo->createdAt = _calls.nowMs();
        if (!_calls.readSummary || !_calls.readSummary(*vo)) {
            _calls.logError(refusal + specDatas);
            return;
        }
        _list.datas().addTmpData(hash, std::move(vo));
    }
    void setProvisionalId(const std::string& hash, uint32_t id) {
        checkAccount();
        _list.datas().setTmpDataId(hash, id);
    }
    void logError(const std::string& line) const { _calls.logError(line); }

  private:
    Calls _calls;
    List _list;
    std::string _userId;
};

}  // namespace billiard
