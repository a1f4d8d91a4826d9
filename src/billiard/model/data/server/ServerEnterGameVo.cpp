/*
 * Copies the lobby's room answer member by member into a separate object and renders it as one
 * line of text.
 */
#include "billiard/model/data/server/ServerEnterGameVo.h"

namespace billiard {

std::shared_ptr<ServerEnterGameVo> ServerEnterGameVo::clone() const {
    // Starts from a default object, so a member without its own line here keeps its default in the
    // copy.
    auto c = std::make_shared<ServerEnterGameVo>();
    c->userId = userId;
    c->endPoint = endPoint;
    c->roomDest = roomDest;
    c->entryCode = entryCode;
    c->vfRequestId = vfRequestId;
    c->serverAddr = serverAddr;
    c->serverPort = serverPort;
    c->token = token;
    return c;
}

std::string ServerEnterGameVo::toString() const {
    return "[EnterGameVo user=" + userId + " endPoint=" + endPoint + " roomDest=" + roomDest +
           " entryCode=" + entryCode + " vfRequestId=" + vfRequestId + " server=" + serverAddr + ":" +
           std::to_string(serverPort) + " token=" + (token.empty() ? "none" : "***") + "]";
}

}  // namespace billiard
