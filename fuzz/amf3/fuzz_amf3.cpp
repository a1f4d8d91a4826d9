// Any byte string must decode to a value or to an error, never crash, hang or allocate without
// bound; what decodes must survive a second trip through the encoder unchanged, and typed objects
// of a registered alias must become records (and back) whatever their members hold.
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/amf/Amf3Codec.h"
#include "platform/amf/ClassAliasRegistry.h"

namespace {

using namespace platform;

struct Point {
    double x = 0, y = 0;
};
struct Record {
    int32_t dataType = 0;
    uint32_t id = 0;
    std::string hash;
    AmfValue datas;
    std::vector<int32_t> aimTools;
    std::map<std::string, int32_t> charges;
    std::shared_ptr<Point> point;
    std::vector<std::shared_ptr<Point>> points;
    std::optional<std::string> note;
    AmfDate when;
};

const ClassAliasRegistry& registry() {
    static ClassAliasRegistry r = [] {
        ClassAliasRegistry reg;
        reg.registerClass<Point>("fuzz.Point", {amfField("x", &Point::x), amfField("y", &Point::y)});
        reg.registerClass<Record>(
            "fuzz.Record", {amfField("dataType", &Record::dataType), amfField("id", &Record::id),
                            amfField("hash", &Record::hash), amfField("datas", &Record::datas),
                            amfField("aimTools", &Record::aimTools), amfField("charges", &Record::charges),
                            amfField("point", &Record::point), amfField("points", &Record::points),
                            amfField("note", &Record::note), amfField("when", &Record::when)});
        return reg;
    }();
    return r;
}

// Gives typed objects the registered aliases, so mutations of any object reach the records.
// Each shared node once: references can make the tree far larger than the input.
void retype(const AmfValue& v, int depth, std::set<const void*>& seen) {
    if (depth > 8 || !v.node() || !seen.insert(v.node()).second) return;
    if (v.type() == AmfValue::Type::Object) {
        auto& o = *v.asObject();
        if (!o.externalizable && o.className.empty())
            o.className = o.sealed.size() + o.dynamicMembers.size() > 2 ? "fuzz.Record" : "fuzz.Point";
        for (const auto& m : o.sealed) retype(m.second, depth + 1, seen);
        for (const auto& m : o.dynamicMembers) retype(m.second, depth + 1, seen);
    } else if (v.type() == AmfValue::Type::Array) {
        for (const auto& d : v.asArray()->dense) retype(d, depth + 1, seen);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Amf3Decoder dec(data, size);
    while (!dec.atEnd()) {
        AmfValue v;
        if (!dec.readValue(v)) break;
        std::vector<uint8_t> again = encodeAmf3(v);
        std::string err;
        auto back = decodeAmf3(again, &err);
        if (!back || !(*back == v)) std::abort();

        std::set<const void*> seen;
        retype(*back, 0, seen);
        const std::any rec = registry().toAny(*back);
        (void)registry().fromAny(rec);
    }
    return 0;
}
