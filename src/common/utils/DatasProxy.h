#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace common {

// An id-keyed cache of a server list read page by page: entries in the order they arrived, the
// server's total count (-1 until it has arrived) and entries made on the device that wait, under
// the hash of their sync record, for the id the server gives them.
//
// Removals counted before the total arrived are taken off it when it comes. An id removed with
// the subtract flag lowers the total only once, however often the server sends it again.
template <class T>
class DatasProxy {
  public:
    using Ptr = std::shared_ptr<T>;
    using IdField = uint32_t T::*;

    DatasProxy() = default;

    // The name and field of the entries' id.
    void setIdName(std::string name, IdField field) {
        _idName = std::move(name);
        _idField = field;
    }
    const std::string& idName() const { return _idName; }

    // Stores an entry made on the device under the hash, replacing one with the same hash.
    void addTmpData(const std::string& hash, Ptr entry) {
        if (entry) _tmpDatas[hash] = std::move(entry);
    }
    bool hasTmpData(const std::string& hash) const { return _tmpDatas.count(hash) > 0; }

    // Gives the provisional entry of the hash its server id and moves it into the list. The total
    // grows by one only when the id is new to the cache: the server's copy may have come first.
    void setTmpDataId(const std::string& hash, uint32_t id) {
        auto it = _tmpDatas.find(hash);
        if (it == _tmpDatas.end()) return;
        Ptr entry = std::move(it->second);
        _tmpDatas.erase(it);
        (*entry).*_idField = id;
        if (addData(std::move(entry)) && _totalCount >= 0) ++_totalCount;
    }

    // Adds an entry whose id is not held yet (the first one stays); true when it was added.
    bool addData(Ptr entry, bool addToTotal = false) {
        if (!entry) return false;
        const uint32_t id = (*entry).*_idField;
        if (_datas.count(id)) return false;
        _datas.emplace(id, std::move(entry));
        _ids.push_back(id);
        if (addToTotal && _totalCount >= 0) ++_totalCount;
        return true;
    }

    // Drops the entry of the id when held. With the subtract flag the total loses one (or will,
    // when it has not arrived yet), once per id.
    void removeData(uint32_t id, bool subtract = true) {
        if (_datas.erase(id)) {
            for (auto it = _ids.begin(); it != _ids.end(); ++it)
                if (*it == id) {
                    _ids.erase(it);
                    break;
                }
        }
        if (!subtract || !_subtractedIds.insert(id).second) return;
        if (_totalCount >= 0) {
            if (_totalCount > 0) --_totalCount;
        } else {
            ++_pendingSubtract;
        }
    }

    Ptr getDataById(uint32_t id) const {
        auto it = _datas.find(id);
        return it == _datas.end() ? nullptr : it->second;
    }

    // Appends the entries at positions start .. start + limit - 1 that exist.
    std::vector<Ptr>& getDatas(uint32_t start, uint32_t limit, std::vector<Ptr>& target) const {
        for (uint64_t i = start; i < uint64_t(start) + limit && i < _ids.size(); ++i)
            target.push_back(_datas.at(_ids[size_t(i)]));
        return target;
    }

    uint32_t haveCount() const { return uint32_t(_ids.size()); }
    int32_t totalCount() const { return _totalCount; }
    int32_t pendingSubtract() const { return _pendingSubtract; }
    void setTotalCount(int32_t value) {
        _totalCount = value - _pendingSubtract;
        if (_totalCount < 0) _totalCount = 0;
        _pendingSubtract = 0;
    }

    // Forgets everything, as at the start (the id field stays).
    void clear() {
        _totalCount = -1;
        _pendingSubtract = 0;
        _tmpDatas.clear();
        _datas.clear();
        _ids.clear();
        _subtractedIds.clear();
    }

  private:
    std::string _idName = "id";
    IdField _idField = &T::id;
    int32_t _totalCount = -1;
    int32_t _pendingSubtract = 0;
    std::map<std::string, Ptr> _tmpDatas;
    std::unordered_map<uint32_t, Ptr> _datas;
    std::vector<uint32_t> _ids;
    std::set<uint32_t> _subtractedIds;
};

}  // namespace common
