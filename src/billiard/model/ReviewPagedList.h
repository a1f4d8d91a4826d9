#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingClientOption.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "common/utils/DatasProxy.h"

namespace billiard {

// One of the player's review lists, read from the lobby server page by page into an id-keyed
// cache. Both review list models run the same page and count requests with their own calls and
// notifications; this holds the shared part. VO is the list's wire record.
template <class VO>
class ReviewPagedList {
  public:
    using Ptr = std::shared_ptr<VO>;
    using ResultFn = std::function<void(const RemoteValue&)>;
    using FaultFn = std::function<void(const RemotingFaultValue&)>;

    struct Notes {
        const char* countSuccess;
        const char* success;
        const char* fail;
        const char* noMore;
    };
    struct Calls {
        std::function<void(uint32_t start, uint32_t limit, ResultFn, FaultFn)> page;
        std::function<void(ResultFn)> count;
        // Fills the record's summary fields; false when its summary does not read.
        std::function<bool(VO&)> readSummary;
        std::function<void(const std::string& note)> send;
        std::function<void(const std::string& line)> logError;
    };

    ReviewPagedList(Notes notes, Calls calls) : _notes(notes), _calls(std::move(calls)) {}

    common::DatasProxy<VO>& datas() { return _datas; }
    const common::DatasProxy<VO>& datas() const { return _datas; }
    bool inFlight() const { return _inFlight; }

    void startGetTotalCount() {
        if (_datas.totalCount() >= 0) send(_notes.countSuccess);
    }

    void startGet(uint32_t start, uint32_t limit) {
        const int32_t total = _datas.totalCount();
        if (uint64_t(_datas.haveCount()) >= uint64_t(start) + limit ||
            (total >= 0 && uint32_t(total) == _datas.haveCount())) {
            send(_notes.success);
        } else if (total >= 0 && int64_t(start) > total) {
            send(_notes.noMore);
        } else if (!_inFlight && _calls.page) {
            _inFlight = true;
            const uint64_t gen = _generation;
            _calls.page(
                start, limit,
                [this, gen](const RemoteValue& v) {
                    if (gen == _generation) onPage(v);
                },
                [this, gen](const RemotingFaultValue&) {
                    if (gen != _generation) return;
                    _inFlight = false;
                    send(_notes.fail);
                });
        }
        if (_datas.totalCount() < 0 && _calls.count) {
            const uint64_t gen = _generation;
            _calls.count([this, gen](const RemoteValue& v) {
                if (gen == _generation) onCount(v);
            });
        }
    }

    // Empties the reused list and fills it with the cached entries of the page.
    std::vector<Ptr>& get(uint32_t start, uint32_t limit) {
        _result.clear();
        return _datas.getDatas(start, limit, _result);
    }

    // Forgets the cache; answers of requests made before are dropped.
    void clear() {
        _datas.clear();
        _result.clear();
        _inFlight = false;
        ++_generation;
    }

    // The owner must outlive its calls' answers or clear() first; the model proxies live for the
    // run, so their answers always find them.
  private:
    void send(const char* note) {
        if (_calls.send) _calls.send(note);
    }
    void logError(const std::string& line) {
        if (_calls.logError) _calls.logError(line);
    }

    void onPage(const RemoteValue& v) {
        _inFlight = false;
        const bool isList =
            v.type() == RemoteValue::Type::Array || v.type() == RemoteValue::Type::VectorObject ||
            (v.type() == RemoteValue::Type::Object && v.asObject() && v.asObject()->externalizable);
        if (!isList) {
            send(_notes.fail);
            return;
        }
        for (const auto& item : remoteListItems(v)) {
            auto vo = RegServerClass::read<VO>(item);
            if (!vo) {
                logError(std::string("review list: an entry that is not a ") + VO::ALIAS + " left out");
                continue;
            }
            if (_calls.readSummary && _calls.readSummary(*vo)) {
                _datas.addData(vo);
            } else {
                logError("review list: entry " + std::to_string(vo->id) + " left out, its summary \"" +
                         vo->specDatas + "\" does not read");
                _datas.removeData(vo->id);
            }
        }
        send(_notes.success);
    }

    void onCount(const RemoteValue& v) {
        // The first count is the total; afterwards only additions and removals change it.
        if (!v.isNumber() || _datas.totalCount() >= 0) return;
        const double n = v.toNumber();
        if (n < 0 || n > double(INT32_MAX)) return;
        _datas.setTotalCount(int32_t(n));
        send(_notes.countSuccess);
    }

    Notes _notes;
    Calls _calls;
    common::DatasProxy<VO> _datas;
    std::vector<Ptr> _result;
    bool _inFlight = false;
    uint64_t _generation = 0;
};

}  // namespace billiard
