#pragma once

#include <memory>
#include <string>
#include <vector>

#include "billiard/amf/RemoteValue.h"
#include "platform/amf/ClassAliasRegistry.h"

namespace billiard {

// The class aliases of every record that travels to and from the lobby server or lives in the
// local store: constructing it registers the 40 aliases, in their fixed order, with the registry
// (the second "zdv.billards.vo.OpenAppParamsVo" repeats the first and changes nothing). The game
// does it once at start-up, after RpcClass; the lobby server does it with its own registry.
//
// Records are read strictly by alias: "zdv.billards.vo.UserinfoVo" is a UserInfoVo,
// "zdv.billards.vo.UserInfoVo" is not. Fields of the wrong type keep their defaults, fixed lists
// are padded or cut, and each fix is written to RecordLog.
class RegServerClass {
  public:
    static constexpr size_t REGISTRATIONS = 40;

    explicit RegServerClass(platform::ClassAliasRegistry& registry);

    // The aliases in the order this construction registered them (40, one repeated).
    const std::vector<std::string>& registered() const { return _registered; }

    // A registry holding these records only, made once: what the records' own readers and writers
    // use, so they work before and apart from start-up.
    static const platform::ClassAliasRegistry& records();

    // The record of T's alias, or null for any other value.
    template <class T>
    static std::shared_ptr<T> read(const RemoteValue& v) {
        return records().fromAmf<T>(v);
    }
    // The typed object of a record.
    template <class T>
    static RemoteValue write(const T& record) {
        return records().toAmf(record);
    }

  private:
    std::vector<std::string> _registered;
};

}  // namespace billiard
