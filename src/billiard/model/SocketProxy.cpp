/*
 * Runs two one-shot timers for a match connection that is never opened, and drops what callers ask
 * it to send. The enter-room watchdog, unless it is stopped first, ends in a disconnect and a
 * time-out notification that carries the pending request; the next-turn timer only logs when it
 * runs out. Both share one remembered timer service, and an id of 0 means that the timer is not
 * set. The object made last is the registered one until it is destroyed.
 */
#include "billiard/model/SocketProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/model/ModelLog.h"
#include "platform/core/MainLoop.h"

namespace billiard {

namespace {
SocketProxy* g_proxy = nullptr;
using F = VarevedGameFacade;
}  // namespace

SocketProxy::SocketProxy(platform::TimerService* timers) : _timers(timers) {
    g_proxy = this;
}

SocketProxy::~SocketProxy() {
    // The timer callbacks capture this, so they have to be cancelled before the object goes.
    stopAllTimers();
    // A proxy made later may already hold the slot, so only the registered one clears it.
    if (g_proxy == this) g_proxy = nullptr;
}

SocketProxy* SocketProxy::proxy() {
    return g_proxy;
}

platform::TimerService& SocketProxy::timers() const {
    return _timers ? *_timers : platform::MainLoop::instance().timers();
}

void SocketProxy::initConfig(const std::vector<pugi::xml_node>& socketConfig) {
    // An empty list leaves a null node, whose attributes read as 0, so the defaults in Settings
    // are then replaced by zeros rather than kept.
    pugi::xml_node n = socketConfig.empty() ? pugi::xml_node() : socketConfig.front();
    auto read = [&n](const char* name) { return n.attribute(name).as_int(0); };
    Settings s;
    s.connectTimeOut = read("connectTimeOut");
    s.reconnDelayTime = read("reconnDelayTime");
    s.connForceReleaseTimeOut = read("connForceReleaseTimeOut");
    s.activeTimeOut = read("activeTimeOut");
    s.feedBackActiveTimeOut = read("feedBackActiveTimeOut");
    s.waitHitBallTimeOut = read("waitHitBallTimeOut");
    s.waitBallMoveFinishTimeOut = read("waitBallMoveFinishTimeOut");
    s.waitNextRoundAdd = read("waitNextRoundAdd");
    s.waitSyncTimeOut = read("waitSyncTimeOut");
    s.chatMinDur = read("chatMinDur");
    _settings = s;
}

void SocketProxy::connect(const std::shared_ptr<ServerEnterGameVo>& answer) {
    // The room answer is not kept: without a socket there is no token to reconnect with, and the
    // watchdog of the request ends the wait.
    ModelLog::error("SocketProxy.connect: no match connection in this build; " +
                    (answer ? answer->toString() : std::string("no room answer")));
}

void SocketProxy::disconnect() {
    stopAllTimers();
}

void SocketProxy::reconnect() {
    ModelLog::error("SocketProxy.reconnect: no room answer kept");
    sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

void SocketProxy::sendSyncExistRoom(const std::string& reason) {
    setStateToWaitSync();
    ModelLog::info("SocketProxy.sendSyncExistRoom dropped, not connected: " + reason);
}

void SocketProxy::setStateToWaitSync() {
    _lastState = _state;
    _state = STATE_WAIT_SYNC;
}

void SocketProxy::sendExitWaitRoom() {
    ModelLog::info("SocketProxy.sendExitWaitRoom dropped, not connected");
}

void SocketProxy::sendGameOverReply(bool replay) {
    if (_state != STATE_GAME_OVER) return;
    ModelLog::info(std::string("SocketProxy.sendGameOverReply dropped, not connected: ") +
                   (replay ? "1" : "0"));
}

void SocketProxy::sendCloseOnlineGameAtLeaveOne() {
    ModelLog::info("SocketProxy.sendCloseOnlineGameAtLeaveOne dropped, not connected");
}

bool SocketProxy::sendHitBall(const ServerHittingBallVo& vo, bool alreadyHit) {
    (void)vo;
    (void)alreadyHit;
    return false;
}

void SocketProxy::startConnForceReleaseTimer(bool isConnectSocket) {
    // A restart replaces the running watchdog. The old id is cancelled through the service that
    // issued it, before _timerOwner is set again.
    stopConnForceReleaseTimer();
    const int64_t ms = isConnectSocket ? CONN_FORCE_OPEN_MS : _settings.connForceReleaseTimeOut;
    _timerOwner = &timers();
    _connForceReleaseTimer = _timerOwner->setTimeout(ms, [this] {
        // Cleared first, so the disconnect in the handler does not try to cancel a timer that has
        // already fired.
        _connForceReleaseTimer = 0;
        onConnForceTimerComplete();
    });
}

void SocketProxy::stopConnForceReleaseTimer() {
    if (_connForceReleaseTimer && _timerOwner) _timerOwner->cancel(_connForceReleaseTimer);
    _connForceReleaseTimer = 0;
}

bool SocketProxy::connForceReleaseTimerRunning() const {
    return _connForceReleaseTimer && _timerOwner && _timerOwner->isActive(_connForceReleaseTimer);
}

void SocketProxy::onConnForceTimerComplete() {
    // This also ends the next-turn timer. It leaves the request markers alone, and the choice
    // below needs them: fullname goes before the room type, and that before the friend match. With
    // none set, the notification has no body.
    disconnect();
    // Never connected, so the request has stalled before any connection: offer the retry.
    if (fullname())
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *fullname());
    else if (roomType())
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *roomType());
    else if (vsFriendStartVo())
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *vsFriendStartVo());
    else
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT);
}

void SocketProxy::startSyncNextRoundTimer(int countDown) {
    if (_syncNextRoundTimer && _timerOwner) _timerOwner->cancel(_syncNextRoundTimer);
    // The countdown is in seconds and the configured addition in ms: 20 with the default 2000
    // gives 22000 ms. Widening before the multiplication keeps a large count from overflowing int.
    const int64_t ms = static_cast<int64_t>(countDown) * 1000 + _settings.waitNextRoundAdd;
    _timerOwner = &timers();
    _syncNextRoundTimer = _timerOwner->setTimeout(ms, [this] {
        _syncNextRoundTimer = 0;
        ModelLog::info("SocketProxy: next turn not received, no connection to ask for it");
    });
}

bool SocketProxy::syncNextRoundTimerRunning() const {
    return _syncNextRoundTimer && _timerOwner && _timerOwner->isActive(_syncNextRoundTimer);
}

void SocketProxy::stopAllTimers() {
    stopConnForceReleaseTimer();
    if (_syncNextRoundTimer && _timerOwner) _timerOwner->cancel(_syncNextRoundTimer);
    _syncNextRoundTimer = 0;
}

}  // namespace billiard
