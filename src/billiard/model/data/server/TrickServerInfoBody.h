#pragma once

#include <any>
#include <memory>

#include "billiard/model/data/server/TrickServerInfoVo.h"

namespace billiard {

// A trick record travels between the dialogs, the play commands and the scene as one shared
// record, so the layout and solution texts a command fetches stay with it for the next play.
using TrickServerInfoVoPtr = std::shared_ptr<TrickServerInfoVo>;

// The record of a notification body: the shared record itself, or a copy of a record sent by
// value; null for anything else.
inline TrickServerInfoVoPtr trickRecordOf(const std::any& body) {
    if (const auto* p = std::any_cast<TrickServerInfoVoPtr>(&body)) return *p;
    if (const auto* v = std::any_cast<TrickServerInfoVo>(&body))
        return std::make_shared<TrickServerInfoVo>(*v);
    return nullptr;
}

}  // namespace billiard
