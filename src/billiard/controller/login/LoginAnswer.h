#pragma once

#include <memory>
#include <string>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/LoginVo.h"

namespace billiard {

// Reads a log-in call's answer, checking it first: an answer that is no LoginVo, or whose fields
// have the wrong types, or whose user has no id, is refused (null, with the reason in problem)
// so it takes the failure path instead of being half applied.
class LoginAnswer {
  public:
    static std::shared_ptr<LoginVo> read(const RemoteValue& answer, std::string& problem);
};

}  // namespace billiard
