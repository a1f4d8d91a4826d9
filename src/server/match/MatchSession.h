#pragma once

#include <cstdint>
#include <string>

#include "billiard/model/socket/wire/FrameReader.h"
#include "server/match/FrameHeadCheck.h"
#include "server/match/MatchOutbox.h"
#include "server/match/TimerQueue.h"

namespace server {

// One client connection as the hall sees it: its frame reader, whether it logged in and as whom,
// where it sits, and the counters that catch a flood.
struct MatchSession {
    explicit MatchSession(ConnectionId id) : id(id) {}

    ConnectionId id;
    billiard::FrameReader reader{billiard::FrameReader::Accept::EvenCodes};
    FrameHeadCheck heads;
    bool loggedIn = false;
    bool closing = false;  // a close is under way: later bytes are ignored
    std::string userId;
    std::string roomKey;  // the match key of its room; empty while seated nowhere
    int chatVer = 0;

    TimerQueue::Id loginTimer = 0;
    TimerQueue::Id idleTimer = 0;
    int64_t lastHeardMs = 0;
    bool aliveCheckSent = false;

    // One-second windows of frames and relays.
    int64_t windowStartMs = 0;
    int framesInWindow = 0;
    int relaysInWindow = 0;
    // Chats: the last one passed on, and how many came inside its gap.
    int64_t lastChatMs = -1;
    int chatsInGap = 0;
};

}  // namespace server
