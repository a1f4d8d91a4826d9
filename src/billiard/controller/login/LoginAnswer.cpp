/*
 * Screens a decoded log-in answer before the rest of the log-in sees it. The answer's class is
 * tested first, then a table of field names and kinds is walked, and only an answer that passes
 * both is turned into a LoginVo. An answer without a user still passes, because the caller has to
 * tell a move to another server or an expired credential from a malformed reply.
 */
#include "billiard/controller/login/LoginAnswer.h"

#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"
#include "billiard/model/data/server/UserInfoVo.h"

namespace billiard {

namespace {

using T = RemoteValue::Type;

enum class Kind { Text, Flag, Number, List, Record };

struct Field {
    const char* name;
    Kind kind;
    const char* alias = nullptr;  // for records
};

// One row for each checked field. A Record row must give its alias, since fits compares the class
// name with it; a field without a row is not type-checked here.
const Field FIELDS[] = {
    {"userinfoVo", Kind::Record, UserInfoVo::ALIAS},
    {"enterGameVo", Kind::Record, ServerEnterGameVo::ALIAS},
    {"trickRoomInfoVo", Kind::Record, TrickRoomInfoVo::ALIAS},
    {"syncDatas", Kind::List},
    {"supportOnlineRooms", Kind::Flag},
    {"useHttpsAll", Kind::Flag},
    {"loginAwardBetween", Kind::Number},
    {"serverNow", Kind::Number},
    {"domain", Kind::Text},
    {"weiboUid", Kind::Text},
    {"weiboAccessToken", Kind::Text},
    {"roomConfigs", Kind::Text},
    {"otherConfigs", Kind::Text},
};

// Tells whether a value that is present has the form its row asks for; read skips absent values
// before calling it.
bool fits(const RemoteValue& v, const Field& f) {
    switch (f.kind) {
        case Kind::Text:
            return v.type() == T::String;
        case Kind::Flag:
            return v.type() == T::Boolean;
        case Kind::Number:
            return v.isNumber() || v.type() == T::Date;  // the server's clock travels as a date
        case Kind::List:
            // a plain array, an object vector, or a list wrapper around one
            if (v.type() == T::Object) {
                // The wrapper counts as a list only if what it wrote externally is itself an array
                // or object vector.
                const auto& o = v.asObject();
                return o && o->externalizable &&
                       (o->external.type() == T::Array || o->external.type() == T::VectorObject);
            }
            return v.type() == T::Array || v.type() == T::VectorObject;
        case Kind::Record:
            return v.type() == T::Object && remoteClassName(v) == f.alias;
    }
    return false;
}

}  // namespace

std::shared_ptr<LoginVo> LoginAnswer::read(const RemoteValue& answer, std::string& problem) {
    problem.clear();
    if (answer.isNone()) {
        problem = "no answer";
        return nullptr;
    }
    if (answer.type() != T::Object || remoteClassName(answer) != LoginVo::ALIAS) {
        problem = "the answer is no LoginVo";
        return nullptr;
    }
    for (const Field& f : FIELDS) {
        const RemoteValue* v = remoteMember(answer, f.name);
        // Absent and null fields are allowed, so a short answer carrying just a domain gets
        // through.
        if (!v || v->isNone()) continue;
        if (!fits(*v, f)) {
            problem = std::string("field ") + f.name + " has the wrong type";
            return nullptr;
        }
    }
    auto vo = LoginVo::fromAmf(answer);
    if (!vo) {
        problem = "the answer cannot be read";
        return nullptr;
    }
    // Tested after the conversion, as the table checks only the record's class and not its
    // content.
    if (vo->userinfoVo && vo->userinfoVo->userId.empty()) {
        problem = "the user has no id";
        return nullptr;
    }
    return vo;
}

}  // namespace billiard
