/*
 * Keeps one client's side of a turn-based online match in step with its server: it opens and
 * reopens the connection, decodes frames, checks them against the local game, passes them on as
 * notifications and sends the player's moves. The state in _turns decides what a frame may do, and
 * total(), the local hit count, tells whether it belongs to the present turn, a later one or a
 * past one. Unanswered shots and reports wait in _shots; timers resend them, ask the server for a
 * sync and at last re-enter the room.
 */
#include "billiard/model/socket/SocketProxy.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/ModelLog.h"
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/ProvisionalGameOverVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/socket/wire/HitCount.h"
#include "billiard/model/socket/wire/MessageCode.h"
#include "billiard/model/socket/wire/SocketJson.h"
#include "billiard/model/socket/wire/SocketUtils.h"
#include "billiard/vo/HittingBallVo.h"
#include "billiard/vo/ShotPower.h"
#include "common/utils/FieldText.h"
#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"
#include "platform/net/TcpConnectionService.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;
using MC = MessageCode;
using U = SocketUtils;
using Bytes = std::vector<uint8_t>;
using common::Vector2D;

// Set by whichever constructor ran last. The destructor clears it only if it still points to the
// object being destroyed: with A built, then B, destroying A leaves B reachable.
SocketProxy* g_proxy = nullptr;

const char* tf(bool b) {
    return b ? "true" : "false";
}

std::string bodyText(const SocketMessage& m) {
    return m.msg ? std::string(m.msg->begin(), m.msg->end()) : std::string();
}

bool finitePoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

// A text field of a server message read as a whole number (outside 32 bits it is not one).
std::optional<int> wholeNumber(const std::string& s) {
    // The longest 32-bit number, -2147483648, has 11 characters, so longer text is refused before
    // it is parsed, padding zeros included.
    if (s.size() > 11) return std::nullopt;
    return common::wholeNumber<int>(s);
}

// Fields split at each separator, empty ones kept.
const auto split = &ConfigXml::split;

// Plain ASCII letters, digits and underscore, 1 to 32 of them. The separators ';' and ',' are
// refused, so an id cannot be cut in two when a message is split into fields.
bool isCueId(const std::string& id) {
    if (id.empty() || id.size() > 32) return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// A server's log text: printable, cut short.
std::string forLog(const std::string& s) {
    std::string p;
    // The cast matters where char is signed: a byte from 0x80 up would be negative there, fall
    // below 0x20 and turn into '?'. With it, the bytes of UTF-8 text pass.
    for (char c : s) p.push_back(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F ? c : '?');
    return platform::LogText::cut(p);
}

// plyaerId is a mark chosen by the caller rather than a plain player number: 0 when the shot is
// merely checked, 32 + currPlayer() when it is played on arrival or after being held, 48 +
// currPlayer() when it comes from the queue. veloWithPosition is the tip of the velocity drawn
// from the ball: position (100, 50) with velocity (3, -4) gives (103, 46).
HittingBallVo toHittingBallVo(const ServerHittingBallVo& s, int plyaerId) {
    HittingBallVo vo;
    vo.plyaerId = plyaerId;
    vo.power = s.power;
    vo.guideBallPoint = {s.guideBallPointX, s.guideBallPointY};
    vo.guideBallPosition = {s.guideBallPositionX, s.guideBallPositionY};
    vo.velocity = {s.velocityX, s.velocityY};
    vo.veloWithPosition = {s.guideBallPositionX + s.velocityX, s.guideBallPositionY + s.velocityY};
    vo.isFromData = false;
    return vo;
}

}  // namespace

// ---------------- construction and settings

SocketProxy::SocketProxy(platform::MainLoop& loop)
    : _clock(loop.clock()),
      _timers(loop.timers()),
      _ownService(std::make_unique<platform::TcpConnectionService>(loop.timers())),
      _session(_clock, _timers, nullptr) {
    _ownService->attach(loop);
    // The factory captures a raw pointer, so the service owned here has to outlive the use the
    // session makes of it.
    platform::TcpConnectionService* svc = _ownService.get();
    _session.useConnections([svc] { return svc->create(); });
    _rng.seed(static_cast<uint32_t>(loop.clock().nowMs() & 0xFFFFFFFF) ^ 0x5EEDu);
    g_proxy = this;
}

SocketProxy::SocketProxy(const platform::Clock& clock, platform::TimerService& timers,
                         ConnectionFactory connections)
    : _clock(clock), _timers(timers), _session(clock, timers, std::move(connections)) {
    g_proxy = this;
}

// Timers hold pointers into this object and the clients hold it as their listener, so both are
// ended while it is still whole.
SocketProxy::~SocketProxy() {
    clearAllTimer();
    _session.dropClients();
    if (g_proxy == this) g_proxy = nullptr;
}

SocketProxy* SocketProxy::proxy() {
    return g_proxy;
}

// Works on a fresh Settings and stores it at the end, so a missing or refused attribute falls back
// to the built-in default, not to the value of an earlier call. Just the first node is read; an
// empty list gives a null node, on which no attribute is found, and the defaults stand. Timers
// already running keep the delay they were started with.
void SocketProxy::initConfig(const std::vector<pugi::xml_node>& socketConfig) {
    pugi::xml_node n = socketConfig.empty() ? pugi::xml_node() : socketConfig.front();
    Settings s;
    auto read = [&n](const char* name, int32_t& field) {
        pugi::xml_attribute a = n.attribute(name);
        if (!a) {
            ModelLog::info(std::string("SocketProxy.initConfig: no ") + name + ", keeping " +
                           std::to_string(field));
            return;
        }
        auto v = wholeNumber(a.value());
        // Zero is refused as well as text that is not a number: "0" or "5s" leaves the default in
        // place.
        if (!v || *v <= 0) {
            ModelLog::error(std::string("SocketProxy.initConfig: ") + name + " \"" + forLog(a.value()) +
                            "\" is not a whole number above 0, keeping " + std::to_string(field));
            return;
        }
        field = *v;
    };
    read("connectTimeOut", s.connectTimeOut);
    read("reconnDelayTime", s.reconnDelayTime);
    read("connForceReleaseTimeOut", s.connForceReleaseTimeOut);
    read("activeTimeOut", s.activeTimeOut);
    read("feedBackActiveTimeOut", s.feedBackActiveTimeOut);
    read("waitHitBallTimeOut", s.waitHitBallTimeOut);
    read("waitBallMoveFinishTimeOut", s.waitBallMoveFinishTimeOut);
    read("waitNextRoundAdd", s.waitNextRoundAdd);
    read("waitSyncTimeOut", s.waitSyncTimeOut);
    read("chatMinDur", s.chatMinDur);
    read("resendBetween", s.resendBetween);
    read("reconnCount", s.reconnCount);
    read("checkSendTimer", s.checkSendTimer);
    read("alreadyHitBallDaley", s.alreadyHitBallDaley);
    _settings = s;
}

// ---------------- helpers

AbstractGameDataProxy* SocketProxy::game() const {
    return AbstractGameDataProxy::proxy();
}

// The hit count of the local game, against which incoming counts are measured. It is 0 without a
// game, so callers for which that differs from a new match test game() themselves.
int SocketProxy::total() const {
    auto* g = game();
    return g ? g->getTotalHittingBallCount() : 0;
}

// 0 is this player and 1 the opponent. Without a game the answer is 0 too, so a test for 0 alone
// does not prove that a match is on.
int SocketProxy::currPlayer() const {
    auto* g = game();
    return g ? static_cast<int>(g->currPlayer()) : 0;
}

std::string SocketProxy::selfId() const {
    return MatchServices::current().selfUserId();
}

std::string SocketProxy::opponentId() const {
    auto o = MatchServices::current().userInfoOfRole(1);
    return o ? o->userId : std::string();
}

std::string SocketProxy::text(const std::string& getter) const {
    return MatchServices::current().text(getter);
}

// Binary messages carry the hit count as a single byte. The full count is worked out relative to
// total(), so the result depends on how far the local game has come at the moment of the call.
int SocketProxy::widen(int lowBits) const {
    return HitCount::widen(lowBits, total());
}

// Starts or restarts the one-shot timer kept in a slot; a running one is cancelled first, so a
// slot has one timer at most. The callback keeps the slot's address, so the id must be a field
// that lives as long as the timer does. The slot is zeroed before fn runs, which lets fn start the
// same timer again without cancelling or losing it, as pollHeldHitBall does.
void SocketProxy::timer(platform::TimerId& id, int64_t ms, std::function<void()> fn) {
    stop(id);
    if (ms < 1) ms = 1;  // a 0 ms timer would fire in the middle of the work that set it
    platform::TimerId* slot = &id;
    id = _timers.setTimeout(ms, [slot, fn = std::move(fn)] {
        *slot = 0;
        fn();
    });
}

void SocketProxy::stop(platform::TimerId& id) {
    if (id) _timers.cancel(id);
    id = 0;
}

bool SocketProxy::running(platform::TimerId id) const {
    return id != 0 && _timers.isActive(id);
}

// Both ends can be drawn; from must not be above to, as the distribution requires it.
int64_t SocketProxy::randomMs(int64_t from, int64_t to) {
    std::uniform_int_distribution<int64_t> d(from, to);
    return d(_rng);
}

bool SocketProxy::connected() const {
    return _session.connected();
}

// An empty token counts as none, which is how clearEnterRoomToken() marks it as used up while the
// server's address stays available.
std::optional<std::string> SocketProxy::enterRoomToken() const {
    if (!_enterGameVo || _enterGameVo->token.empty()) return std::nullopt;
    return _enterGameVo->token;
}

void SocketProxy::clearEnterRoomToken() {
    if (_enterGameVo) _enterGameVo->token.clear();
}

bool SocketProxy::gameOverWaitRunning() const {
    return running(_waitGameOverTimer);
}

bool SocketProxy::idleAimRunning() const {
    return running(_simVeloTimer);
}

int SocketProxy::messageWaitKind() const {
    return running(_waitMsgTimer) ? static_cast<int>(_waitMsgKind) : 0;
}

bool SocketProxy::syncWaitRunning() const {
    return running(_waitSyncMsgTimer);
}

bool SocketProxy::keepAliveWaitRunning() const {
    return running(_socketFeedBackTimeoutTimer);
}

bool SocketProxy::connForceReleaseTimerRunning() const {
    return running(_connForceReleaseTimer);
}

// A null name or a change to a different one ends the claim on the old match's messages, so its
// stored bodies go. Setting the same name again, or a first name where there was none, keeps them.
// The check needs the old name and so comes before the base class stores the new one.
void SocketProxy::setFullname(const std::optional<std::string>& name) {
    if (!name || (fullname() && fullname() != name)) _shots.forgetMatch();
    ISocketProxy::setFullname(name);
}

// ---------------- connection

void SocketProxy::connect(const std::shared_ptr<ServerEnterGameVo>& answer) {
    if (!answer || answer->serverAddr.empty() || answer->serverPort <= 0 || answer->serverPort > 65535 ||
        answer->token.empty()) {
        // Nothing to connect to: the room request fails as a refused one does.
        ModelLog::error(
            "SocketProxy.connect: the room answer lacks the match server's address, port or token: " +
            (answer ? answer->toString() : std::string("null")));
        sendNotification(F::ENTER_ONLINE_ROOM_FAULT);
        sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        return;
    }
    sendNotification(F::KEEP_DEVICE_WAKE_UP, true);
    // A copy is kept because clearEnterRoomToken() empties the token in place, and the caller's
    // answer is not to change with it.
    _enterGameVo = answer->clone();
    // Another room: a result still owed by the previous one can no longer come.
    _turns.clearProvisional();
    initSocketClinet();
    openClient();
}

// Opens a new connection with the room answer already kept. _inRecnnecting holds off a second call
// until the attempt either connects, in onSocketConnect(), or is routed as lost, in
// sendNoteSocketDisconnect().
void SocketProxy::reconnect() {
    if (!_enterGameVo) {
        ModelLog::error("SocketProxy.reconnect: no room answer kept");
        sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        return;
    }
    if (_inRecnnecting) return;
    _inRecnnecting = true;
    initSocketClinet();
    openClient();
    // A reconnection has no watchdog of its own: an attempt that never reports counts as an I/O
    // error once the connect time-out has passed.
    timer(_connectTimeOutTimer, _settings.connectTimeOut, [this] { onConnectTimeOut(); });
}

// Resets what the last loss left behind, so its close code cannot steer the routing of the next
// one. The state becomes STATE_CONNECTING before the socket is opened; from then on sendHitBall()
// keeps an own shot instead of sending it.
void SocketProxy::initSocketClinet() {
    _disconnectCode = 0;
    _disconnectByServer = false;
    _beenClose = false;
    _turns.setState(STATE_CONNECTING);
    SocketClient::Listener& self = *this;
    _session.renew(self);
}

void SocketProxy::openClient() {
    if (!_enterGameVo) return;
    _session.open(_enterGameVo->serverAddr, _enterGameVo->serverPort, _settings.connectTimeOut);
}

// Ends the connection on purpose, without the loss routing; callers that want the routing run it
// afterwards. The half-received start and snapshot parts are dropped, so a part from this
// connection is not paired with one from the next. The turn state stays as it is.
void SocketProxy::disconnect() {
    clearAllTimer();
    _startGame255.reset();
    _startGame254.reset();
    _existGame255.reset();
    _existGame254.reset();
    _beenClose = true;
    _session.release();
}

// The keep-alive clock starts with the open socket, before the log-in. A reconnection reports
// success here; a first connection reports it when a room message such as S 5 or S 9, or a full
// start, arrives.
void SocketProxy::onSocketConnect() {
    sendNotification(F::KEEP_DEVICE_WAKE_UP, true);
    _disconnectByServer = false;
    _session.clearAcks();
    timer(_socketActiveTimeoutTimer, _settings.activeTimeOut, [this] { onSocketActiveTimeout(); });
    stop(_reconnTimer);
    stop(_connectTimeOutTimer);
    if (_inRecnnecting) {
        _inRecnnecting = false;
        sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
    }
}

// Logs in as soon as the greeting has come. The match name is added when one is known and left out
// otherwise.
void SocketProxy::onSocketVerified() {
    nlohmann::json j = {{SocketJson::JSON_TOKEN, _enterGameVo ? _enterGameVo->token : std::string()},
                        {SocketJson::JSON_USER_ID, selfId()},
                        {SocketJson::JSON_NEED_RESP, true},
                        {SocketJson::CHAT_VER, 1}};
    if (fullname()) j[SocketJson::JSON_ROOM_FULLNAME] = *fullname();
    // The frame holds the token: it is written to the socket and never to a log line.
    sendMessage(MC::R_VAILD_TOKEN, U::genMsgObj(MC::R_VAILD_TOKEN, j));
}

void SocketProxy::sendKeepAlive() {
    _session.sendKeepAlive();
}

// First stage of the keep-alive: after activeTimeOut without a message a keep-alive goes out and a
// second clock starts. With settings of, say, 10000 and 5000 ms a dead connection is noticed after
// about 15 s of silence. An incoming message stops the second clock and restarts the first.
void SocketProxy::onSocketActiveTimeout() {
    if (!connected()) return;
    sendKeepAlive();
    timer(_socketFeedBackTimeoutTimer, _settings.feedBackActiveTimeOut,
          [this] { onSocketFeedbackTimeout(); });
}

void SocketProxy::onSocketFeedbackTimeout() {
    ModelLog::info("SocketProxy: no answer to the keep-alive, connection " +
                   std::to_string(_session.socketId()));
    // The routing must come after disconnect(): it may set the reconnect timer, which
    // clearAllTimer() inside disconnect() would stop again.
    disconnect();
    _disconnectCode = MC::CLIENT_CLOSE;
    sendNoteSocketDisconnect();
}

void SocketProxy::onConnectTimeOut() {
    if (connected()) return;
    ModelLog::info("SocketProxy: reconnection " + std::to_string(_session.socketId()) + " not made within " +
                   std::to_string(_settings.connectTimeOut) + " ms");
    lost(MC::IO_ERROR);
}

// A close notice received earlier has already left its code, and _disconnectByServer keeps that
// code from being overwritten. Without a notice the loss counts as CLIENT_CLOSE, which leads to a
// reconnection.
void SocketProxy::onSocketClose() {
    if (!_disconnectByServer) _disconnectCode = MC::CLIENT_CLOSE;
    _session.release();
    sendNoteSocketDisconnect();
}

void SocketProxy::onSocketIoError() {
    lost(MC::IO_ERROR);
}

void SocketProxy::onSocketSecurityError() {
    lost(MC::SECURITY_ERROR);
}

// The timers are cleared before the routing, as startReconn() sets one that has to survive.
void SocketProxy::lost(int code) {
    clearAllTimer();
    _session.release();
    _disconnectCode = code;
    sendNoteSocketDisconnect();
}

void SocketProxy::onSocketFault(const MoveErrorVo& report) {
    sendNotification(F::BIG_GAME_ERROR, report);
}

// Chooses what follows a lost connection from _disconnectCode; the first matching branch wins.
// Codes that end the match, or a match already left by the opponent and closed here, lead to the
// lobby; codes that need a new token lead to a new room request; plain losses lead to a
// reconnection. A code in none of these groups just raises SOCKET_DISCONNECT.
void SocketProxy::sendNoteSocketDisconnect() {
    sendNotification(F::KEEP_DEVICE_WAKE_UP, false);
    // Cleared before a reconnection is planned, or reconnect() would take the finished attempt for
    // a running one and return at once.
    _inRecnnecting = false;
    if (_turns.serverGameOver()) return;  // the result is shown when the balls rest
    const int code = _disconnectCode;
    if (MC::contains(MC::RETURN_TO_LOBBY_MSG_CODE, code) || MC::contains(MC::CLEAR_ROOM_CODE_AT_255, code) ||
        _turns.closeGameAtLeaveOne()) {
        setFullname(std::nullopt);
        _turns.setCloseGameAtLeaveOne(false);
        sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    } else if (MC::contains(MC::RE_GET_TOKEN_MSG_CODE, code)) {
        // The current name may be gone by now, so the last known one stands in for it. With
        // neither there is no room to ask for and the player goes to the lobby.
        std::optional<std::string> name = fullname() ? fullname() : lastFullname();
        if (name) {
            clearEnterRoomToken();
            // The token is cleared before the text is made: it never reaches the report.
            sendNoteReenterOnlineRoom(
                "sendNoteSocketDisconnect : " + std::to_string(code) + " , " + *name + ",null", name, true);
        } else {
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        }
    } else if (code == MC::SECURITY_ERROR || code == MC::IO_ERROR || code == MC::CLIENT_CLOSE) {
        startReconn();
    }
    sendNotification(F::SOCKET_DISCONNECT, _disconnectByServer);
}

// Plans the next attempt, or gives up once more than MAX_AUTO_RECONNECTS were needed. The count
// goes back to 0 when a start or snapshot message arrives, not when the socket opens, so a server
// that accepts and drops the connection again and again still uses the attempts up.
void SocketProxy::startReconn() {
    ++_reconnetCount;
    if (_reconnetCount <= MAX_AUTO_RECONNECTS) {
        sendNotification(F::KEEP_DEVICE_WAKE_UP, true);
        timer(_reconnTimer, _settings.reconnDelayTime, [this] { reconnect(); });
        return;
    }
    TopTipsVo tips;
    tips.tipsTxt = text("serverFailTips");
    sendNotification(F::SHOW_TOP_TIPS, tips);
    sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
}

// Stops the connection timers as well as those of the match, a planned reconnection among them, so
// it must run before a timer that is to survive. The held shot is dropped with its poll timer,
// since nothing would look at it again.
void SocketProxy::clearAllTimer() {
    stop(_socketActiveTimeoutTimer);
    stop(_socketFeedBackTimeoutTimer);
    stop(_connForceReleaseTimer);
    stop(_reconnTimer);
    stop(_connectTimeOutTimer);
    stopWaitMsgTimer();
    stop(_waitSyncMsgTimer);
    stop(_waitGameOverTimer);
    stopSimVeloTimer();
    stop(_heldShotTimer);
    _turns.dropHeldShot();
}

// One timer with two meanings, told apart by _connForceOverOpen. With true it runs
// CONN_FORCE_OPEN_MS and ends in a re-entry; with false it runs the configured release time and
// ends in the time-out notice for the room request.
void SocketProxy::startConnForceReleaseTimer(bool isConnectSocket) {
    _connForceOverOpen = isConnectSocket;
    timer(_connForceReleaseTimer, isConnectSocket ? CONN_FORCE_OPEN_MS : _settings.connForceReleaseTimeOut,
          [this] { onConnForceTimerComplete(); });
}

void SocketProxy::stopConnForceReleaseTimer() {
    stop(_connForceReleaseTimer);
}

void SocketProxy::onConnForceTimerComplete() {
    const bool overOpen = _connForceOverOpen;
    disconnect();
    if (overOpen) {
        // fullname() may be empty here; the re-entry then goes out without a name.
        sendNoteReenterOnlineRoom("onConnForceTimerComplete", fullname(), true);
    } else if (fullname()) {
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *fullname());
    } else if (roomType()) {
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *roomType());
    } else if (vsFriendStartVo()) {
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT, *vsFriendStartVo());
    } else {
        sendNotification(F::ENTER_ONLINE_ROOM_TIME_OUT);
    }
}

// The state changes before the request goes out. From then on onSocketMessage() lets just the
// snapshot, S 9 and the game's result through, so messages of the running match cannot alter a
// game about to be compared.
void SocketProxy::sendSyncExistRoom(const std::string& reason) {
    setStateToWaitSync();
    sendMessage(MC::R_SYNC_EXIST_ROOM, U::genMsgStr(MC::R_SYNC_EXIST_ROOM, reason));
}

void SocketProxy::setStateToWaitSync() {
    _turns.waitForSync();
}

void SocketProxy::sendExitWaitRoom() {
    sendMessage(MC::R_EXIT_WAIT_ROOM, U::genMsgSigle(MC::R_EXIT_WAIT_ROOM));
}

// Tells the server this client's state and the low byte of its hit count. A syncType of 0 or more
// adds a JSON part: processNextRoundVo() passes 1 with the count of a missing turn. A negative
// type sends the two bytes alone.
void SocketProxy::sendSyncNextMsg(int syncType, int syncData) {
    if (_turns.state() == STATE_GAME_OVER) return;
    if (syncType >= 0) {
        // ordered_json writes the type before the data; the plain json class would sort the keys.
        nlohmann::ordered_json j = {{SocketJson::JSON_TYPE, syncType}, {SocketJson::JSON_DATA, syncData}};
        sendMessage(MC::R_SYNC_NEXT_MSG, U::genMsgTwoBytesAndStr(MC::R_SYNC_NEXT_MSG, _turns.state(),
                                                                 HitCount::lowByte(total()), j.dump()));
    } else {
        sendMessage(MC::R_SYNC_NEXT_MSG,
                    U::genMsgTwoBytes(MC::R_SYNC_NEXT_MSG, _turns.state(), HitCount::lowByte(total())));
    }
}

// The common way out when this client and the server no longer agree: it reports why, stops the
// timers and asks for the room again. Nothing happens once the game is over. With closeFirst the
// present state is kept as the last state and the connection is closed; without it the connection
// stays open here.
void SocketProxy::sendNoteReenterOnlineRoom(const std::string& reason, const std::optional<std::string>& name,
                                            bool closeFirst) {
    if (_turns.state() == STATE_GAME_OVER) return;
    // Read before disconnect(), as the report is to tell whether the connection was open when the
    // trouble was noticed.
    const bool wasOpen = connected();
    if (closeFirst) {
        _turns.setLastState(_turns.state());
        disconnect();
    }
    // Reasons that start with "4," come from the sync wait running out in onWaitSyncMsgComplete()
    // and are not reported as errors; others, such as "7," or "11,", are. The data reads
    // reason|name|closeFirst|state#wasOpen, for example "9,...|null|false|2#true" in state 2
    // without a name.
    if (reason.rfind("4,", 0) != 0) {
        MoveErrorVo err;
        err.type = 1000;
        err.data = reason + "|" + (name ? *name : std::string("null")) + "|" + tf(closeFirst) + "|" +
                   std::to_string(_turns.state()) + "#" + tf(wasOpen);
        err.exitGame = false;
        sendNotification(F::BIG_GAME_ERROR, err);
    }
    // Needed for the calls without closeFirst, where the timers of the match still run.
    clearAllTimer();
    if (_views.setReEnterReason)
        _views.setReEnterReason(reason, false);
    else
        ModelLog::info("SocketProxy: re-entry " + reason);
    if (name)
        sendNotification(F::RE_ENTER_ONLINE_ROOM, *name);
    else
        sendNotification(F::RE_ENTER_ONLINE_ROOM);
}

// ---------------- receiving

void SocketProxy::onSocketMessage(const SocketMessage& m) {
    // Any message is a sign of life, a close notice or a keep-alive too.
    timer(_socketActiveTimeoutTimer, _settings.activeTimeOut, [this] { onSocketActiveTimeout(); });
    stop(_socketFeedBackTimeoutTimer);
    // Close codes go first: they are neither acknowledged nor held back while a sync is awaited.
    if (MC::isCloseCode(m.code)) {
        receiveClose(m);
        return;
    }
    // Acknowledged before the state is looked at, so a message dropped because a sync is awaited
    // still gets its acknowledgement.
    if (MC::needsAck(m.code)) _session.ack(m.code);
    if (_turns.state() == STATE_WAIT_SYNC && m.code != MC::S_RETURN_ENTER_EXIST_GAME &&
        m.code != MC::S_ENTER_ROOM_READY && m.code != MC::S_GAME_OVER)
        return;
    switch (m.code) {
        case MC::S_START_GAME:
            // A start or snapshot message shows that the match is really reachable, so the
            // automatic reconnections are counted from the beginning again.
            _reconnetCount = 0;
            stopConnForceReleaseTimer();
            receiveStartGame(m);
            break;
        case MC::S_RETURN_ENTER_EXIST_GAME:
            _reconnetCount = 0;
            stopConnForceReleaseTimer();
            receiveEnterExistRoom(m);
            break;
        case MC::S_VF_ROOM_READY_INVITE: {
            const std::string name = bodyText(m);
            // A match name is six digits followed by visible ASCII without spaces, 6 to 32
            // characters in all: "123456ab" and "123456" pass, "12345a" does not, as its sixth
            // character is no digit.
            bool ok = name.size() >= 6 && name.size() <= 32;
            for (size_t i = 0; ok && i < name.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(name[i]);
                ok = i < 6 ? (c >= '0' && c <= '9') : (c > 0x20 && c < 0x7F);
            }
            if (!ok) {
                ModelLog::error("SocketProxy: S 5 with a match name that is not one: " + forLog(name));
                break;
            }
            setFullname(name);
            if (_enterGameVo)
                sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM, _enterGameVo);
            else
                sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
            break;
        }
        case MC::S_REPLAY_READY:
            stopConnForceReleaseTimer();
            // The notice has a meaning for a replay after a finished game; in another state just
            // the timer is stopped.
            if (_turns.state() == STATE_GAME_OVER) sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
            break;
        case MC::S_ENTER_ROOM_READY:
            receiveEnterRoomReady(m);
            break;
        case MC::S_WAIT_BALL_MOVE_FINISH:
            stopConnForceReleaseTimer();
            // The server has answered the sync request, so the re-entry that the running wait
            // would cause is called off.
            stop(_waitSyncMsgTimer);
            break;
        case MC::S_MSG_REVI_RESP:
            if (m.msg && !m.msg->empty()) _session.acknowledged((*m.msg)[0]);
            break;
        case MC::S_NEED_RE_SEND_DATA:
            receiveNeedReSendData(m);
            break;
        case MC::S_NEXT_ROUND:
            receiveNextRound(m);
            break;
        case MC::S_HITTING_BALL:
            receiveHittingBall(m);
            break;
        case MC::S_GAME_OVER:
            receiveGameOver(m);
            break;
        case MC::S_REPLAY_AT_GAME_OVER:
            // A first byte of 1 gives true; another value, or an empty or absent body, gives
            // false.
            sendNotification(F::SHOW_INFO_AT_GAMEOVER, m.msg && !m.msg->empty() && (*m.msg)[0] == 1);
            break;
        case MC::S_CLOSE_GAME_BY_LEAVE_ONE:
            stopSimVeloTimer();
            if (_views.showOpponentLeft)
                _views.showOpponentLeft();
            else
                ModelLog::info("SocketProxy: the opponent left");
            break;
        case MC::S_START_COUNT_DOWN_AT_OPPO:
            receiveStartCountDownAtOppo();
            break;
        case MC::S_CHANGE_CUE:
            receiveChangeCue(m);
            break;
        case MC::S_USE_AIM_TOOLS:
            receiveUseAimTool(m);
            break;
        case MC::S_UPDATE_VELOCITY:
        case MC::S_UPDATE_POWER:
        case MC::S_UPDATE_GUIDE_POSITION:
        case MC::S_UPDATE_GUIDE_POINT:
            receiveRelay(m);
            break;
        case MC::S_CHANGE_OVER_TIME:
            receiveChangeOverTime(m);
            break;
        case MC::S_SEND_CHAT:
            receiveChatMsg(m);
            break;
        default:  // S 11, S 33 and codes without a handler
            break;
    }
}

// Stores the code that the loss routing will use when the socket closes. Code 255 carries the real
// reason in its body, and that replaces 255; the other close codes stand for themselves. The token
// and the match name are dropped here when the code asks for it, before the routing decides
// whether to ask for the room again.
void SocketProxy::receiveClose(const SocketMessage& m) {
    if (_turns.state() == STATE_GAME_OVER || MC::contains(MC::CLEAR_FULLNAME_MSG_CODE, m.code))
        setFullname(std::nullopt);
    _disconnectCode = m.code;
    _disconnectByServer = true;
    if (m.code != MC::S_DISCONNECT_BY_SERVER) return;
    const int errCode = U::readCloseErrCode(m.msg);
    if (errCode == MC::SERVER_SIDE_DICONNECT)
        ModelLog::error("SocketProxy: close notice 255 whose reason cannot be read: " + forLog(bodyText(m)));
    if (MC::contains(MC::RE_GET_TOKEN_MSG_CODE, errCode)) clearEnterRoomToken();
    if (MC::contains(MC::CLEAR_ROOM_CODE_AT_255, errCode)) setFullname(std::nullopt);
    _disconnectCode = errCode;
    if (!MC::contains(MC::IGN_ERROR_CODE, errCode)) {
        MoveErrorVo err;
        err.type = errCode;
        // The report names the opponent, or "null" when the reason could not be read or no
        // opponent is known.
        const std::string opp =
            errCode == MC::SERVER_SIDE_DICONNECT || opponentId().empty() ? "null" : opponentId();
        err.data = opp + "," + forLog(bodyText(m));
        err.exitGame = false;
        sendNotification(F::BIG_GAME_ERROR, err);
    }
    // The server's close of the socket runs the loss routing with this code.
}

// The server's answer when this client is back in a room. Its first byte tells which turn the
// server is at, and with that it is decided what has to be sent again. Without a local game there
// is nothing to resend.
void SocketProxy::receiveEnterRoomReady(const SocketMessage& m) {
    if (enterRoomToken()) _lastConnectTimer = now();  // the token it is compared with never exists
    stopConnForceReleaseTimer();
    sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
    if (!game()) return;
    if (!m.msg || m.msg->empty()) {
        ModelLog::error("SocketProxy: S 9 without the server's hit count");
        return;
    }
    const int c = widen((*m.msg)[0]);
    if (c <= 1) return;
    // The server is at turn C: what this client sent for that turn and may not have arrived goes
    // out again, as the bytes first sent.
    if (_shots.pendingShot() && _shots.pendingShot()->ballHittingCount == c) _shots.resendPendingShot();
    if (_shots.pendingReport() && _shots.pendingReport()->currHittingCount == c) _shots.resendPendingReport();
}

// The first byte is the wanted message code, the second the low byte of the hit count. If nothing
// is kept under them, nothing goes out.
void SocketProxy::receiveNeedReSendData(const SocketMessage& m) {
    if (!m.msg || m.msg->size() < 2) {
        ModelLog::error("SocketProxy: S 35 without a code and a hit count");
        return;
    }
    // The shot goes out under the code it was first sent with (R 26 for the computer's).
    _shots.resendOnRequest((*m.msg)[0], widen((*m.msg)[1]));
}

// Handles a body that could not be used: it is logged, reported as a fault and, for the codes
// where that is foreseen, asked for again. The count in the request depends on the message: with
// total() at 7 it is 0 for a start, 8 for a next turn, since the refused one was to follow the
// present one, and 7 for the rest.
void SocketProxy::onErrMsgNeedReSend(int code, const std::string& why) {
    ModelLog::error("SocketProxy: code " + std::to_string(code) + " body refused: " + why);
    _session.reportFault(101, std::to_string(code) + "," + why);
    if (MC::contains(MC::NEED_RE_SEND_ERR_MSG_CODES, code))
        _session.requestResend(code, code == MC::S_START_GAME   ? 0
                                     : code == MC::S_NEXT_ROUND ? total() + 1
                                                                : total());
}

// ---------------- waits

void SocketProxy::startWaitSyncTimer(bool force) {
    // Asks for a sync in the two states where the game stands still until the server speaks. In
    // other states the call does nothing unless forced, which processNextRoundVo() does for a
    // missing turn.
    if (_turns.state() == STATE_WAIT_HIT_BALL ||
        _turns.state() == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND || force) {
        sendSyncNextMsg();
        timer(_waitSyncMsgTimer, _settings.waitSyncTimeOut, [this] { onWaitSyncMsgComplete(); });
    }
}

// The server did not answer the sync request in time. After the ball rest this leads to a re-entry
// at once; while a shot is awaited it does so only when the turn's clock has run out, as until
// then the player may simply still be aiming.
void SocketProxy::onWaitSyncMsgComplete() {
    auto* g = game();
    const int countdown = g ? static_cast<int>(g->onlineGameCountDown()) : 0;
    if (_turns.state() == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND ||
        (_turns.state() == STATE_WAIT_HIT_BALL && countdown <= 0)) {
        // Fields after the "4": state, hit count, missing turn, current player, countdown. An
        // ending of "12,-1,1,0" means hit count 12, no turn missing, the opponent's turn, no time
        // left.
        const std::string reason = "4," + std::to_string(_turns.state()) + "," + std::to_string(total()) +
                                   "," + std::to_string(_turns.awaitedMissingHitCount()) + "," +
                                   std::to_string(currPlayer()) + "," + std::to_string(countdown);
        sendNoteReenterOnlineRoom(reason, std::nullopt, true);
    }
}

// The waits for a shot, a ball rest and a turn share one timer, so starting one replaces whichever
// was running.
void SocketProxy::startWaitMsgTimer(WaitKind kind, int64_t ms) {
    _waitMsgKind = kind;
    timer(_waitMsgTimer, ms, [this, kind] { onWaitMsgTimerComplete(kind); });
}

void SocketProxy::stopWaitMsgTimer() {
    stop(_waitMsgTimer);
    _waitMsgKind = WaitKind::None;
}

// First aid when an expected message stays out: what this client still owes is sent again, then a
// sync is asked for. For an own shot already rolling the state is STATE_WAIL_BALL_MOVE_FINISH, in
// which startWaitSyncTimer(false) does nothing, so there the resend is all that happens.
void SocketProxy::onWaitMsgTimerComplete(WaitKind kind) {
    _waitMsgKind = WaitKind::None;
    switch (kind) {
        case WaitKind::Shot:
            if (_shots.pendingShot()) {
                _shots.resendPendingShot();
                startWaitSyncTimer(false);
            }
            break;
        case WaitKind::BallRest:
            if (_shots.pendingReport()) {
                _shots.resendPendingReport();
                startWaitSyncTimer(false);
            }
            break;
        case WaitKind::Turn:
            startWaitSyncTimer(false);
            break;
        case WaitKind::None:
            break;
    }
}

// The wait lasts the whole turn plus waitNextRoundAdd: a countDown of 20 gives 20000 ms plus the
// setting, a negative one just the setting. The product is made in 64 bits, so a large countDown
// cannot overflow.
void SocketProxy::startSyncNextRoundTimer(int countDown) {
    startWaitMsgTimer(WaitKind::Turn,
                      static_cast<int64_t>(std::max(0, countDown)) * 1000 + _settings.waitNextRoundAdd);
}

// ---------------- start and snapshot

void SocketProxy::receiveStartGame(const SocketMessage& m) {
    // Both hit count and state are asked: a start is ignored while a match with at least one
    // counted hit is running, but accepted when the last one is over or a connection is being
    // made.
    auto* g = game();
    if (g && g->getTotalHittingBallCount() != 0 && _turns.state() != STATE_GAME_OVER &&
        _turns.state() != STATE_CONNECTING)
        return;
    if (!m.msg || m.msg->empty()) return onErrMsgNeedReSend(m.code, "no body");
    // A start comes as two messages told apart by their first byte. They may arrive in either
    // order, a repeated part replaces the earlier one, and work goes on when both are there.
    const int marker = (*m.msg)[0];
    if (marker == U::PLAYERS_PART)
        _startGame255 = *m.msg;
    else if (marker == U::BALLS_PART)
        _startGame254 = *m.msg;
    else
        return onErrMsgNeedReSend(m.code, "no part marker");
    if (!_startGame255 || !_startGame254) return;
    std::string why;
    auto vo = U::genStartGameDataV2(*_startGame255, *_startGame254, &why);
    // Both parts are dropped before the result is judged, so after a refusal a newly sent part is
    // not joined to an old one.
    _startGame255.reset();
    _startGame254.reset();
    // validateLayout() answers with the reason for a refusal; an empty text means the layout can
    // be laid out.
    if (vo && !SimCollisionEngine::validateLayout(vo->balls).empty()) {
        why = "layout: " + SimCollisionEngine::validateLayout(vo->balls);
        vo.reset();
    }
    if (!vo) return onErrMsgNeedReSend(m.code, why);
    // Each of the two parts has its own digest pair, and one mismatch is enough to ask for the
    // start again.
    if (vo->sourceHash255 != vo->targetHash255 || vo->sourceHash254 != vo->targetHash254) {
        ModelLog::error("SocketProxy: start of " + forLog(vo->fullname) + " with a wrong digest");
        _session.requestResend(MC::S_START_GAME, 0);
        return;
    }
    // The old turn data goes and the state is set before the notifications, so handlers that ask
    // the state or send something find the new match.
    _turns.clear();
    _turns.setState(STATE_WAIT_HIT_BALL);
    sendNotification(F::SUCCESS_OF_ENTER_ONLINE_ROOM);
    sendNotification(F::START_ONLINE_GAME, std::make_shared<StartGameVo>(std::move(*vo)));
}

// A snapshot of a running match, in two parts like a start and checked the same way. If the local
// game agrees with it, play goes on where it stands; otherwise, or without a local game, the match
// is laid out anew from it.
void SocketProxy::receiveEnterExistRoom(const SocketMessage& m) {
    if (!m.msg || m.msg->empty()) return onErrMsgNeedReSend(m.code, "no body");
    // Taken before the decoding, so the snapshot's turn can be stamped with the time it came and
    // not with the time it was worked through.
    const int64_t arrived = now();
    const int marker = (*m.msg)[0];
    if (marker == U::PLAYERS_PART)
        _existGame255 = *m.msg;
    else if (marker == U::BALLS_PART)
        _existGame254 = *m.msg;
    else
        return onErrMsgNeedReSend(m.code, "no part marker");
    if (!_existGame255 || !_existGame254) return;
    std::string why;
    auto vo = U::genStartGameDataV2(*_existGame255, *_existGame254, &why);
    _existGame255.reset();
    _existGame254.reset();
    if (vo && !SimCollisionEngine::validateLayout(vo->balls).empty()) {
        why = "layout: " + SimCollisionEngine::validateLayout(vo->balls);
        vo.reset();
    }
    if (!vo) return onErrMsgNeedReSend(m.code, why);
    if (vo->sourceHash255 != vo->targetHash255 || vo->sourceHash254 != vo->targetHash254) {
        ModelLog::error("SocketProxy: snapshot of " + forLog(vo->fullname) + " with a wrong digest");
        // The request names the turn the refused snapshot was for, not the local hit count.
        _session.requestResend(MC::S_RETURN_ENTER_EXIST_GAME, vo->nextRoundVo->hittingBallCount);
        return;
    }
    // The snapshot is the answer these waits were for; left running they could cause another
    // re-entry.
    stop(_waitSyncMsgTimer);
    stopWaitMsgTimer();
    auto snap = std::make_shared<StartGameVo>(std::move(*vo));
    if (!game()) return restartFromSnapshot(snap);
    const int compareState = _turns.compareState();
    if (!checkStartGameVo(snap, compareState, arrived)) restartFromSnapshot(snap);
}

// Gives up the local game in favour of the snapshot. GAME_OVER goes out without a result here,
// unlike in sendGameOverNote(), and before START_ONLINE_GAME. The state is set after the first two
// notifications, so the match starts in STATE_WAIT_HIT_BALL whatever their handlers did.
void SocketProxy::restartFromSnapshot(const std::shared_ptr<StartGameVo>& snap) {
    _disconnectByServer = false;
    _session.clearAcks();
    _turns.clear();
    sendNotification(F::GAME_OVER);
    sendNotification(F::RESUME_GAME);
    _turns.setState(STATE_WAIT_HIT_BALL);
    if (game()) {
        if (_views.showReSyncStartGame) _views.showReSyncStartGame(fullname());
        if (fullname())
            sendNotification(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG, *fullname());
        else
            sendNotification(F::SHOW_SYNC_INFO_AT_START_GAME_DIALOG);
    }
    sendNotification(F::START_ONLINE_GAME, snap);
}

// Continues the match on the table as it is. It clears the turn data, so a caller that wants to
// queue a turn has to do so afterwards.
void SocketProxy::resumeCleared(int newState) {
    sendNotification(F::RESUME_GAME);
    sendNotification(F::UNSHOW_ALL_DIALOG);
    _disconnectByServer = false;
    _session.clearAcks();
    _turns.clear();
    _turns.setState(newState);
}

bool SocketProxy::checkStartGameVo(const std::shared_ptr<StartGameVo>& snap, int compareState,
                                   int64_t arrivedMs) {
    // Taken out ahead of the first return, so a shot that does not fit this snapshot cannot turn
    // up at a later one.
    const std::optional<ServerHittingBallVo> keptShot =
        _shots.takeKeptWhileConnecting();  // forgotten after every comparison
    const std::string me = selfId();
    const std::string opp = opponentId();
    auto isUser = [&snap](const std::string& id) {
        return !id.empty() && std::any_of(snap->users.begin(), snap->users.end(),
                                          [&id](const UserInfoVoPtr& u) { return u && u->userId == id; });
    };
    // The snapshot must be for the same match, by its present or last known name, with both
    // players in it; empty ids count as no match.
    const bool ours =
        (snap->fullname == fullname() || snap->fullname == lastFullname()) && isUser(me) && isUser(opp);
    if (!ours) return false;
    const int t = total();
    const int h = snap->nextRoundVo->hittingBallCount;
    // While the balls roll their positions are not comparable, so the snapshot wins.
    if (compareState == STATE_WAIL_BALL_MOVE_FINISH) return false;
    // Two ways to be level with the server. At hit count 7, a client waiting for a shot expects a
    // snapshot of turn 7; one whose balls have come to rest expects turn 8, which the server has
    // already opened.
    if ((compareState == STATE_WAIT_HIT_BALL && h == t) ||
        (compareState == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND && h == t + 1)) {
        // Positions are compared exactly, without a tolerance: a ball in play that differs in the
        // slightest from its snapshot entry makes the game start again from the snapshot.
        for (const auto& b : gameTable().balls) {
            if (!b || b->state() != BallData::nSTATE_IN_PLAY) continue;
            for (const auto& s : snap->balls)
                if (s.number == b->number() &&
                    (s.positionX != b->positionX() || s.positionY != b->positionY()))
                    return false;
        }
        resumeCleared(STATE_WAIT_HIT_BALL);
        if (h == t + 1 && compareState == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND) {
            // Queued after resumeCleared(), which clears the turn data first, and then applied by
            // the same way as a turn that waited for the ball rest.
            NextRoundVo next = *snap->nextRoundVo;
            next.receiveTime = static_cast<int32_t>(arrivedMs);
            _turns.queueTurn(next);
            checkNextRoundVo();
        } else if (keptShot && keptShot->ballHittingCount == t) {
            // resumeCleared() has left STATE_CONNECTING by now; in that state sendHitBall() would
            // merely keep the shot again. The balls have not moved for it, hence false.
            sendHitBall(*keptShot, false);
        } else {
            sendNotification(F::BEGIN_HITTING_BALL);
        }
        return true;
    }
    // The server is still at the turn whose shot this client has played and still holds as
    // pending. The local game is ahead, not wrong, so it stays and goes on waiting for the next
    // turn.
    if (compareState == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND && h == t && _shots.pendingShot() &&
        _shots.pendingShot()->ballHittingCount == h) {
        resumeCleared(STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
        return true;
    }
    return false;
}

// ---------------- next turns

void SocketProxy::receiveNextRound(const SocketMessage& m) {
    if (!game()) return;
    std::string why;
    std::optional<NextRoundVo> vo = m.msg ? U::genNextRoundVo(*m.msg, &why) : std::nullopt;
    if (!vo) return onErrMsgNeedReSend(m.code, m.msg ? why : "no body");
    processNextRoundVo(std::move(*vo));
}

// Files a turn announced by the server and applies it if the local game is ready. A repeated turn
// is dropped, a damaged one is asked for again, and one that is too early waits in the queue. A
// turn that contradicts the local state leads to a re-entry.
void SocketProxy::processNextRoundVo(NextRoundVo vo) {
    auto* g = game();
    const int t = total();
    const int n = vo.hittingBallCount;
    // An own shot is out and its echo has not come, yet the server already announces a later turn.
    // If that turn follows from a shot, the echo is simply no longer needed; if it follows from a
    // time-out, the two games have parted.
    if (_turns.echoAwaited() && n > t) {
        _turns.awaitEcho(false);
        if (vo.lastRoundIsTimeout) {
            // The own shot was already played, but the server timed the turn out.
            if (_turns.state() != STATE_CONNECTING)
                sendNoteReenterOnlineRoom("6," + std::to_string(_turns.state()) + "," + std::to_string(t) +
                                              "," + std::to_string(currPlayer()) + "," + selfId() + "," +
                                              std::to_string(n) + "," + tf(vo.nextRoundIsFreeBall) + "," +
                                              vo.nextRoundUserId,
                                          std::nullopt, false);
            return;
        }
    }
    if (n == t) return;
    bool askedForMissing = false;
    // A turn that carries no source digest skips this check.
    if (vo.sourceHash && vo.sourceHash != vo.targetHash) {
        ModelLog::error("SocketProxy: next turn " + std::to_string(n) + " with a wrong digest");
        _session.requestResend(MC::S_NEXT_ROUND, n);
        return;
    }
    if (_turns.queuedTurns().empty()) {
        _turns.queueTurn(vo);
    } else {
        // With 8 as the highest queued turn, 9 is simply added. 10 leaves a gap of one, so 9 is
        // asked for. 11 leaves a larger gap, for which the room is entered again.
        if (n == _turns.awaitedMissingHitCount()) _turns.awaitMissing(-1);
        if (_turns.turnQueued(n)) return;
        const int highest = _turns.highestQueuedTurn();
        _turns.queueTurn(vo);
        if (n == highest + 2) {
            _turns.awaitMissing(highest + 1);
            sendSyncNextMsg(1, highest + 1);
            askedForMissing = true;
        } else if (n > highest + 2) {
            sendNoteReenterOnlineRoom("11," + std::to_string(n) + "," + std::to_string(highest), std::nullopt,
                                      false);
            return;
        }
    }
    vo.receiveTime = static_cast<int32_t>(now());
    // The queue got its copy before the arrival time was known, so the time is set there too;
    // applyTurn() needs it if the turn has to wait.
    _turns.stampTurn(n, vo.receiveTime);
    stop(_waitSyncMsgTimer);
    stopWaitMsgTimer();
    // The missing turn just asked for is waited for; stopping that wait here would leave nothing
    // to notice it never came.
    if (askedForMissing) startWaitSyncTimer(true);
    // A turn beyond the one reported shows that the server is done with the report: a pending
    // report for 7 is forgotten when turn 8 comes.
    if (n >= t + 1 && _shots.pendingReport() && _shots.pendingReport()->currHittingCount < n)
        _shots.forgetReport();
    if (n != t + 1) return;  // a later turn waits in the queue
    const bool lto = vo.lastRoundIsTimeout;
    // Two pairs fit together: the balls rest and the last turn ended with a shot, or a shot is
    // still awaited and the last turn ended on the clock. While the balls still roll the turn
    // stays queued, and sendBallMoveFinish() applies it.
    if ((_turns.state() == STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND && !lto) ||
        ((_turns.state() == STATE_WAIT_HIT_BALL || _turns.state() == STATE_CONNECTING) && lto)) {
        applyTurn(vo, true);
    } else if (_turns.state() == STATE_WAIL_BALL_MOVE_FINISH && !lto) {
        // Waits for the ball rest.
    } else if (_turns.state() == STATE_GAME_OVER || _turns.state() == STATE_CONNECTING) {
        // Nothing more.
    } else {
        // The turn fits none of the expected states. The reason text collects the state, count,
        // players, time since the last shot and table figures for the report.
        std::string reason = "7," + std::to_string(_turns.state()) + "," + std::to_string(t) + "," +
                             std::to_string(currPlayer()) + ",";
        const auto& shot = g ? g->getCurrHittingBallVo() : std::nullopt;
        reason += (shot ? std::to_string(shot->plyaerId) : std::string("null")) + "," + std::to_string(n) +
                  "," + tf(lto) + "," + std::to_string(now() - _turns.lastHitBallTime()) + ",";
        reason += _views.tableFigures ? _views.tableFigures() : std::string("null,null,null,null,null");
        auto ans = MatchServices::current().getConfigFromSO("ANS_STEP_2");
        reason += "," + (ans && ans->is_string() ? ans->get<std::string>() : std::string("null"));
        sendNoteReenterOnlineRoom(reason, std::nullopt, false);
    }
}

// Makes a turn the current one, either on its arrival or later from the queue. The state is set
// before NEXT_ROUND goes out, so handlers of that notification may shoot at once. The two ways
// differ in the clock, in the idle aim and in whether a queued shot is looked for.
void SocketProxy::applyTurn(const NextRoundVo& vo, bool onArrival) {
    auto* g = game();
    const int before = currPlayer();
    const bool toOpponent = vo.nextRoundUserId != selfId();
    NextRoundVo next = vo;
    // The waiting time is not charged when the turn passes from the opponent to this player, who
    // then gets the full countdown.
    if (!onArrival && !(before == 1 && !toOpponent)) {
        // Time spent waiting in the queue comes off the turn's clock, never below 0.
        const int64_t waited = (now() - vo.receiveTime) / 1000;
        next.countDown = static_cast<int>(std::max<int64_t>(0, next.countDown - waited));
    }
    _turns.setState(STATE_WAIT_HIT_BALL);
    sendNotification(F::NEXT_ROUND, next);
    int added = 0;
    // When the turn stays with the opponent, or a computer plays, the wait for the following turn
    // is made 5 s longer: a countdown of 20 is waited for as 25, plus the configured addition.
    if ((toOpponent && before == 1) || (g && g->robotLevel() > 0)) {
        sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
        added = 5;
    }
    if (onArrival) {
        // The opponent's cue begins to move by itself after 1.5 to 5.5 s if no real aim arrives
        // before.
        if (toOpponent) startSimVeloTimer(1500, 5500);
        startSyncNextRoundTimer(next.countDown + added);
    } else {
        startSyncNextRoundTimer(next.countDown + 5);
        // Comes after NEXT_ROUND, as the queued shot is looked up under the count the game has by
        // then.
        playQueuedHitBall();
    }
}

// Looks in the queue for the turn right after the local count, 8 when total() is 7, and applies
// it. False means it has not come yet and the caller has to wait.
bool SocketProxy::checkNextRoundVo() {
    const std::optional<NextRoundVo> vo = _turns.queuedTurn(total() + 1);
    if (!vo) return false;
    applyTurn(*vo, false);
    return true;
}

// ---------------- shots

bool SocketProxy::sendHitBall(const ServerHittingBallVo& in, bool alreadyHit) {
    ServerHittingBallVo vo = in;
    // The rule is applied here as well as in sendShot(), so a shot kept while connecting already
    // carries the power it is played with.
    vo.power = playedPower(vo.power);
    const int t = total();
    const TurnState::Head head = _turns.head(t);
    // A shot goes out only if this player is to shoot, no later turn is known, and the server's
    // record of the present turn, if there is one, names this user.
    if (_turns.state() == STATE_WAIT_HIT_BALL && currPlayer() == 0 && t >= head.highest &&
        (!head.current || head.current->nextRoundUserId == selfId())) {
        // With alreadyHit the balls roll already, so the server's copy is awaited as a mere echo.
        // Without it the state stays STATE_WAIT_HIT_BALL, and the copy that comes back to
        // receiveHittingBall() is what starts the balls.
        if (alreadyHit) {
            _turns.setLastHitBallTime(now());
            _turns.awaitEcho(true);
            _turns.setState(STATE_WAIL_BALL_MOVE_FINISH);
        }
        _shots.sendShot(MC::R_HITTING_BALL, vo);
        startWaitMsgTimer(WaitKind::Shot, _settings.waitHitBallTimeOut);
        return true;
    }
    // Tried again by checkStartGameVo() if the snapshot shows the same turn.
    if (_turns.state() == STATE_CONNECTING) {
        _shots.keepWhileConnecting(vo);
        return false;
    }
    sendNoteReenterOnlineRoom("9," + std::to_string(_turns.state()) + "," + tf(alreadyHit) + "," +
                                  std::to_string(currPlayer()) + "," + std::to_string(t) + "," +
                                  (head.current ? head.current->nextRoundUserId : std::string("null")) + "," +
                                  std::to_string(head.highest) + "," + tf(head.highestLto),
                              std::nullopt, false);
    return false;
}

// Shares the pending slot and the wait with the own shots but makes none of the turn checks of
// sendHitBall() and leaves the state alone.
void SocketProxy::sendHitBallWithComputer(const ServerHittingBallVo& vo) {
    _shots.sendShot(MC::R_HITTING_BALL_WITH_COMPUTER, vo);
    startWaitMsgTimer(WaitKind::Shot, _settings.waitHitBallTimeOut);
}

// Takes a shot from the server: the opponent's, or the copy of an own one. A shot for the present
// turn is played, held or recognised as an echo, one for a later turn is queued, and one for a
// past turn has no effect on play.
void SocketProxy::receiveHittingBall(const SocketMessage& m) {
    if (!game()) return;
    std::string why;
    std::optional<ServerHittingBallVo> vo = m.msg ? U::genHitBallVo(*m.msg, &why) : std::nullopt;
    if (!vo) return onErrMsgNeedReSend(m.code, m.msg ? why : "no body");
    const int t = total();
    const int n = widen(vo->ballHittingCount);
    vo->ballHittingCount = n;
    vo->userId.clear();
    // An echo is exempt from this check and the next: the shot has already been played from the
    // local data, so the copy's content is not used.
    if (vo->sourceHash && vo->sourceHash != vo->targetHash && !(n == t && _turns.echoAwaited())) {
        ModelLog::error("SocketProxy: shot " + std::to_string(n) + " with a wrong digest");
        _session.requestResend(MC::S_HITTING_BALL, n);
        return;
    }
    // The shot is checked as every shot record is before it is played.
    const std::string bad = SimCollisionEngine::validateShot(toHittingBallVo(*vo, 0));
    if (!bad.empty() && !(n == t && _turns.echoAwaited())) {
        ModelLog::error("SocketProxy: shot " + std::to_string(n) + " refused: " + bad);
        return;
    }
    // Placed after the checks, so a refused copy leaves the own shot pending and the wait running.
    _shots.shotArrived(n);
    stopWaitMsgTimer();
    stop(_waitSyncMsgTimer);
    if (n == t) {
        // Read before it is cleared, as the flag decides what this copy is; cleared, a second copy
        // would no longer pass as an echo.
        const bool echo = _turns.echoAwaited();
        _turns.awaitEcho(false);
        if (echo) return;  // the own shot, already played
        if (_turns.state() == STATE_WAIT_HIT_BALL && game()->inBallMoving())
            holdHitBall(*vo);
        else if (_turns.state() == STATE_WAIT_HIT_BALL)
            playHitBall(*vo, 32 + currPlayer());
        else
            _turns.queueShot(*vo);
    } else if (n > t) {
        _turns.queueShot(*vo);
    }
}

// Starts the balls for a shot from the server. It checks state and count itself, since a held or
// queued shot arrives here later than it was received. The state changes before the notification,
// so a second shot for the same turn is refused even while the first is being handled.
void SocketProxy::playHitBall(const ServerHittingBallVo& vo, int originMark) {
    if (_turns.state() != STATE_WAIT_HIT_BALL || vo.ballHittingCount != total()) return;
    _turns.setState(STATE_WAIL_BALL_MOVE_FINISH);
    stopSimVeloTimer();
    _turns.setLastHitBallTime(now());
    sendNotification(F::START_HITTING_BALL_WITH_VO, toHittingBallVo(vo, originMark));
    startWaitMsgTimer(WaitKind::Shot, _settings.waitHitBallTimeOut);
}

// A game just laid out again from a snapshot lets its balls settle before its turn begins; the
// snapshot's shot, which comes right after it, is played once they rest, so the turn's start never
// overtakes its shot.
void SocketProxy::holdHitBall(const ServerHittingBallVo& vo) {
    _turns.holdShot(vo);
    // The deadline is fixed once and handed from poll to poll, so polling again does not extend
    // it.
    const int64_t until = now() + HELD_SHOT_MAX_MS;
    timer(_heldShotTimer, HELD_SHOT_POLL_MS, [this, until] { pollHeldHitBall(until); });
}

// Ends in one of three ways: the game has moved on and the shot is dropped, the balls rest and it
// is played, or the deadline passes and it is dropped. Otherwise the next poll is set.
void SocketProxy::pollHeldHitBall(int64_t until) {
    auto* g = game();
    // A copy, since dropHeldShot() empties the stored one before the shot is played.
    const std::optional<ServerHittingBallVo> held = _turns.heldShot();
    if (!held) return;
    if (_turns.state() != STATE_WAIT_HIT_BALL || !g || total() != held->ballHittingCount) {
        ModelLog::info("SocketProxy: the held shot " + std::to_string(held->ballHittingCount) +
                       " no longer fits the game and is dropped");
        _turns.dropHeldShot();
        return;
    }
    if (!g->inBallMoving()) {
        _turns.dropHeldShot();
        playHitBall(*held, 32 + currPlayer());
        return;
    }
    if (now() >= until) {
        ModelLog::error("SocketProxy: the balls never came to rest for the held shot " +
                        std::to_string(held->ballHittingCount));
        _turns.dropHeldShot();
        return;
    }
    timer(_heldShotTimer, HELD_SHOT_POLL_MS, [this, until] { pollHeldHitBall(until); });
}

void SocketProxy::playQueuedHitBall() {
    // In this player's own turn the shot comes from the player, so the queue is not asked.
    if (_turns.queuedShots() == 0 || currPlayer() == 0) return;
    if (const std::optional<ServerHittingBallVo> vo = _turns.takeQueuedShot(total()))
        playHitBall(*vo, 48 + currPlayer());
}

// ---------------- ball rest and results

void SocketProxy::sendBallMoveFinish(const BallMoveFinishVo& bmf,
                                     const std::optional<GameOverVo>& gameOverVo) {
    // While a sync is awaited no report is sent; merely the last state moves on to show that the
    // balls have come to rest.
    if (_turns.state() == STATE_WAIT_SYNC) {
        _turns.setLastState(STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
        return;
    }
    _turns.setState(STATE_BALL_MOVE_FINISH_AND_WAIT_NEXT_ROUND);
    _shots.sendReport(bmf);
    // If the next turn is already queued, no answer has to be waited for. With the balls at rest
    // after hit 7 and turns 8 and 9 queued, this call applies 8 and the loop below 9. A queued
    // shot that starts the balls changes the state and ends the loop.
    if (!checkNextRoundVo()) {
        startWaitMsgTimer(WaitKind::BallRest, _settings.waitBallMoveFinishTimeOut);
    } else {
        // Turns that ended on the clock while this one was played follow one after another.
        for (size_t guard = 0;
             guard < _turns.queuedTurns().size() + 1 && _turns.state() == STATE_WAIT_HIT_BALL; ++guard)
            if (!checkNextRoundVo()) break;
    }
    // A result that came while the balls moved, for the turn the local game has reached now.
    if (_turns.serverGameOver() && _turns.serverGameOver()->hitBallCount == total()) {
        clearAllTimer();
        _turns.setCloseGameAtLeaveOne(false);
        sendGameOverNote();
        return;
    }
    // The local rules say the game is over. A server result for another hit count is taken all the
    // same; without one the verdict is kept, and the server gets GAME_OVER_WAIT_MS to send its
    // own.
    if (gameOverVo && _turns.state() != STATE_GAME_OVER) {
        if (_turns.serverGameOver()) {
            clearAllTimer();
            sendGameOverNote();
            return;
        }
        _turns.setLocalGameOver(*gameOverVo);
        if (_views.showWaiting) _views.showWaiting(text("sysInfoGameOverWait"));
        timer(_waitGameOverTimer, GAME_OVER_WAIT_MS, [this] { onWaitGameOverComplete(); });
    }
}

void SocketProxy::onWaitGameOverComplete() {
    if (_turns.state() != STATE_GAME_OVER) sendGameOverNote();
}

// Sets the state alone, without showing a result. From then on sendGameOverNote() returns at once,
// as it takes the game for finished.
void SocketProxy::setGameOverAtFirst8BallInPocket() {
    _turns.setState(STATE_GAME_OVER);
}

// Takes the server's result and shows it now or later. While the balls of the last shot still roll
// it is normally stored, and sendBallMoveFinish() shows it once they rest.
void SocketProxy::receiveGameOver(const SocketMessage& m) {
    sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
    if (!game()) return;
    std::string why;
    std::optional<GameOverVo> vo = m.msg ? U::genGameOverVo(*m.msg, &why) : std::nullopt;
    if (!vo) return onErrMsgNeedReSend(m.code, m.msg ? why : "no body");
    stopConnForceReleaseTimer();
    stop(_waitSyncMsgTimer);
    if (_turns.state() == STATE_GAME_OVER) {
        // The local verdict stood in for this result: the booked one replaces it, once.
        if (!_turns.provisionalShown()) return;
        _turns.clearProvisional();
        if (vo->hitBallCount != _turns.provisionalHitCount())
            ModelLog::error("SocketProxy.receiveGameOver: the booked result ends at hit count " +
                            std::to_string(vo->hitBallCount) + ", the local verdict at " +
                            std::to_string(_turns.provisionalHitCount()) + "; the booked one is shown");
        sendNotification(F::GAME_OVER, *vo);
        return;
    }
    // Stored before it is decided when to show it; a stored result also keeps a lost connection
    // from being routed to a reconnection.
    _turns.setServerGameOver(*vo);
    auto* g = game();
    const auto fouls = g->getFaultDatasByRole(currPlayer());
    // There is no reason to wait when no further ball rest will come or matter: a sync is awaited,
    // the count is reached with the balls at rest, the match was closed after the opponent left,
    // the local verdict is waiting, two fouls are on record, or the connection is being made.
    const bool atOnce = _turns.state() == STATE_WAIT_SYNC ||
                        (_turns.state() != STATE_WAIL_BALL_MOVE_FINISH && total() == vo->hitBallCount) ||
                        _turns.closeGameAtLeaveOne() || running(_waitGameOverTimer) ||
                        (_turns.state() == STATE_WAIT_HIT_BALL && fouls && fouls->size() >= 2) ||
                        _turns.state() == STATE_CONNECTING;
    if (atOnce) {
        clearAllTimer();
        _turns.setCloseGameAtLeaveOne(false);
        sendGameOverNote();
    }
}

// The one way from a running match to its result. The state is set before the notifications, so a
// further call, even from one of their handlers, returns at once. The server's result goes before
// the local verdict if both are there.
void SocketProxy::sendGameOverNote() {
    if (_turns.state() == STATE_GAME_OVER || (!_turns.serverGameOver() && !_turns.localGameOver())) return;
    _shots.forgetPending();
    stopWaitMsgTimer();
    stop(_waitSyncMsgTimer);
    stop(_waitGameOverTimer);
    _turns.setState(STATE_GAME_OVER);
    auto* g = game();
    // A friend match keeps its name, others give it up, and with the name go the messages kept for
    // resending.
    if (!(g && g->isOnlineVsFriend())) setFullname(std::nullopt);
    if (_views.closeWaiting) _views.closeWaiting();
    if (_turns.serverGameOver()) {
        // Copied first, since clear() empties the turn data it is read from.
        const GameOverVo vo = *_turns.serverGameOver();
        _turns.clear();
        sendNotification(F::GAME_OVER, vo);
    } else {
        // The server's result did not come: the local verdict is shown as provisional, and the
        // player's record waits for the server's.
        ProvisionalGameOverVo p{*_turns.localGameOver()};
        _turns.clear();
        // Marked after the clear, so the mark outlasts it. It is what lets receiveGameOver()
        // replace the provisional result later.
        _turns.markProvisional(total());
        sendNotification(F::GAME_OVER, p);
    }
}

void SocketProxy::sendGameOverReply(bool replay) {
    if (_turns.state() != STATE_GAME_OVER) return;
    // The kept results go before the answer is sent, so they cannot be taken for those of a
    // replay.
    _turns.forgetResults();
    sendMessage(MC::R_REPLAY_AT_GAME_OVER, U::genMsgOneByte(MC::R_REPLAY_AT_GAME_OVER, replay ? 1 : 0));
}

void SocketProxy::sendCloseOnlineGameAtLeaveOne() {
    // From here on a lost connection leads to the lobby instead of a reconnection, and an arriving
    // result is shown at once.
    _turns.setCloseGameAtLeaveOne(true);
    sendMessage(MC::R_CLOSE_GAME_BY_LEAVE_ONE, U::genMsgSigle(MC::R_CLOSE_GAME_BY_LEAVE_ONE));
}

// ---------------- presence

void SocketProxy::sendUpdateVelocity(int hitballCount, const Vector2D& p) {
    // Aim data is sent in the own turn before the shot; a point with NaN or infinity is not sent
    // at all.
    if (_turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 0 || !finitePoint(p.x, p.y)) return;
    sendMessage(MC::R_UPDATE_VELOCITY,
                U::genMsgByteAndPoint(MC::R_UPDATE_VELOCITY, HitCount::lowByte(hitballCount), p.x, p.y));
}

void SocketProxy::sendUpdatePower(int hitballCount, int pow) {
    if (_turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 0) return;
    // The power travels as one byte, so it is limited first: 300 is sent as 255 and -5 as 0.
    sendMessage(MC::R_UPDATE_POWER, U::genMsgTwoBytes(MC::R_UPDATE_POWER, HitCount::lowByte(hitballCount),
                                                      std::clamp(pow, 0, 255)));
}

void SocketProxy::sendUpdateGuidePoint(int hitballCount, const Vector2D& p) {
    if (_turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 0 || !finitePoint(p.x, p.y)) return;
    sendMessage(MC::R_UPDATE_GUIDE_POINT,
                U::genMsgByteAndPoint(MC::R_UPDATE_GUIDE_POINT, HitCount::lowByte(hitballCount), p.x, p.y));
}

void SocketProxy::sendUpdateGuidePosition(int hitballCount, const Vector2D& p) {
    auto* g = game();
    // The cue ball may be placed by hand in a free-ball turn alone, so its position is sent in no
    // other.
    if (_turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 0 || !g || !g->currRoundIsFreeBall() ||
        !finitePoint(p.x, p.y))
        return;
    sendMessage(
        MC::R_UPDATE_GUIDE_POSITION,
        U::genMsgByteAndPoint(MC::R_UPDATE_GUIDE_POSITION, HitCount::lowByte(hitballCount), p.x, p.y));
}

void SocketProxy::sendChat1(int chatIdx) {
    if (chatIdx < 1 || chatIdx > 12) return;
    // A gap of exactly chatMinDur is still too short. The phrase itself is not sent but its
    // number, 1 to 12: phrase 3 travels as "1,3" and is shown here as the text chatTxt3.
    if (now() - _lastChatSentMs <= _settings.chatMinDur) return;
    _lastChatSentMs = now();
    sendMessage(MC::R_SEND_CHAT, U::genMsgStr(MC::R_SEND_CHAT, "1," + std::to_string(chatIdx)));
    sendNotification(F::SHOW_MY_CHAT, text("chatTxt" + std::to_string(chatIdx)));
}

void SocketProxy::sendChangeCue(const std::string& pId) {
    if (!isCueId(pId)) {
        ModelLog::error("SocketProxy.sendChangeCue: not a cue id");
        return;
    }
    sendMessage(MC::R_CHANGE_CUE, U::genMsgStr(MC::R_CHANGE_CUE, pId));
}

void SocketProxy::sendUseAimTool(const std::string& userId, int aimType) {
    nlohmann::json j = {{SocketJson::JSON_USER_ID, userId}, {SocketJson::JSON_TYPE, aimType}};
    sendMessage(MC::R_USE_AIM_TOOLS, U::genMsgObj(MC::R_USE_AIM_TOOLS, j));
}

// Shows the opponent's aiming as it happens. The idle aim is stopped first, even if the message
// turns out to be stale, as it is meant for an opponent who sends nothing.
void SocketProxy::receiveRelay(const SocketMessage& m) {
    stopSimVeloTimer();
    auto* g = game();
    if (!g || _turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 1) return;
    if (!m.msg || m.msg->empty()) return;
    if (widen((*m.msg)[0]) != total()) return;  // a turn behind (or ahead): stale
    // Power is a single byte after the hit count, while the other three codes carry a point there.
    if (m.code == MC::S_UPDATE_POWER) {
        if (m.msg->size() < 2) return;
        sendNotification(F::UPDATE_CUE_POWER_WITH_TWEEN, static_cast<int>((*m.msg)[1]));
        return;
    }
    auto p = U::getUpdatePointFromBa(*m.msg);
    if (!p || !finitePoint(p->first, p->second)) return;
    const Vector2D point{p->first, p->second};
    if (m.code == MC::S_UPDATE_VELOCITY) {
        sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL, point);
    } else if (m.code == MC::S_UPDATE_GUIDE_POSITION) {
        if (g->currRoundIsFreeBall()) sendNotification(F::UPDATE_GUIDE_BALL_MOVE_POSITION, point);
    } else if (m.code == MC::S_UPDATE_GUIDE_POINT) {
        sendNotification(F::UPDATE_GUIDE_ANGLE, point);
    }
}

void SocketProxy::receiveUseAimTool(const SocketMessage& m) {
    stopSimVeloTimer();
    auto* g = game();
    if (!g || _turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 1) return;
    // Parsing with exceptions switched off gives a discarded value for broken text, which the test
    // below catches; an absent body gives null, which is no object.
    nlohmann::json j =
        m.msg ? nlohmann::json::parse(m.msg->begin(), m.msg->end(), nullptr, false) : nlohmann::json();
    int type = -1;
    if (j.is_discarded() || !j.is_object() || !j.contains(SocketJson::JSON_USER_ID) ||
        !j[SocketJson::JSON_USER_ID].is_string() || !U::readInt(j, SocketJson::JSON_TYPE, type) || type < 0 ||
        type > 2) {
        ModelLog::error("SocketProxy: S 41 that cannot be read: " + forLog(bodyText(m)));
        return;
    }
    // The server's copy of this player's own use is ignored.
    if (j[SocketJson::JSON_USER_ID].get<std::string>() != selfId()) g->useAimTool(type);
}

void SocketProxy::receiveChatMsg(const SocketMessage& m) {
    if (now() - _lastChatShownMs <= _settings.chatMinDur) return;
    // Set before the text is checked, so a message that cannot be read uses up the interval too.
    _lastChatShownMs = now();
    const auto fields = split(bodyText(m), ',');
    if (fields.size() != 2 || fields[0] != "1") return;
    const auto n = wholeNumber(fields[1]);
    if (!n || *n < 1 || *n > 12) return;
    sendNotification(F::SHOW_OPPO_CHAT, text("chatTxt" + std::to_string(*n)));
}

// The body is the cue id, a ';' and the cue's text. The id has to be the same in both, so a text
// for another cue is refused, and nothing changes until both have been checked.
void SocketProxy::receiveChangeCue(const SocketMessage& m) {
    if (!game()) return;
    const std::string body = bodyText(m);
    const auto parts = split(body, ';');
    std::optional<CueShopItemVo> cue;
    if (parts.size() == 2 && isCueId(parts[0])) {
        cue = CueDatasProxy::readSocketCueText(parts[1]);
        if (cue && cue->productId != parts[0]) cue.reset();
    }
    if (!cue) {
        ModelLog::error("SocketProxy: S 29 that cannot be read: " + forLog(body));
        return;
    }
    if (_views.keepOpponentCue) _views.keepOpponentCue(*cue);
    if (auto opp = MatchServices::current().userInfoOfRole(1)) opp->setCueId(parts[0]);
    sendNotification(F::UPDATE_OPPONENT_CUB, parts[0]);
}

// A change of the turn's clock, as comma-separated numbers. At hit count 12, "12,10,25,1,2" shows
// a countdown of 25 and, as the fourth field is 1, a tip that names the third aim tool and ends in
// " +10s". A fifth field is optional and counts as tool 0 when absent.
void SocketProxy::receiveChangeOverTime(const SocketMessage& m) {
    if (!game() || _turns.state() != STATE_WAIT_HIT_BALL) return;
    const auto f = split(bodyText(m), ',');
    if (f.size() < 4) {
        ModelLog::error("SocketProxy: S 51 that cannot be read: " + forLog(bodyText(m)));
        return;
    }
    std::vector<int> v;
    for (size_t i = 0; i < f.size() && i < 5; ++i) {
        auto n = wholeNumber(f[i]);
        if (!n) {
            ModelLog::error("SocketProxy: S 51 that cannot be read: " + forLog(bodyText(m)));
            return;
        }
        v.push_back(*n);
    }
    // The count is a full decimal number here, not a byte, so it has to equal the local one
    // itself.
    if (HitCount::widen(v[0], total()) != total() || v[0] != total()) return;
    sendNotification(F::SHOW_COUNT_DOWN, std::max(0, v[2]));
    if (v[3] != 1) return;
    const int tool = v.size() > 4 ? v[4] : 0;
    static const char* kNames[] = {"shopGAimTool", "shopSAimTool", "shopBAimTool"};
    if (tool < 0 || tool > 2) {
        ModelLog::error("SocketProxy: S 51 for aim tool " + std::to_string(tool));
        return;
    }
    std::string tips = text("useSightTableTips");
    const std::string name = text(kNames[tool]);
    // The search goes on behind the inserted name, so a name that contained {val} itself could not
    // make the loop endless.
    for (size_t at = tips.find("{val}"); at != std::string::npos; at = tips.find("{val}", at + name.size()))
        tips.replace(at, 5, name);
    sendNotification(F::SHOW_TABLE_TIPS, tips + " +" + std::to_string(v[1]) + "s");
}

void SocketProxy::receiveStartCountDownAtOppo() {
    if (!game() || currPlayer() != 1) return;
    stopSimVeloTimer();
    sendNotification(F::START_SHOW_OPPO_COUNT_DOWN);
}

// Sets the next idle movement of the opponent's cue at a random moment, so that it does not look
// mechanical.
void SocketProxy::startSimVeloTimer(int64_t fromMs, int64_t toMs) {
    timer(_simVeloTimer, randomMs(fromMs, toMs), [this] { onSimVeloTimerComplete(); });
}

void SocketProxy::stopSimVeloTimer() {
    stop(_simVeloTimer);
}

// Turns the opponent's cue towards a random ball in play while no real aim arrives, then sets the
// next turn of it. It ends by itself when the shot is no longer awaited or the turn is not the
// opponent's; real aim data stops the timer.
void SocketProxy::onSimVeloTimerComplete() {
    if (_turns.state() != STATE_WAIT_HIT_BALL || currPlayer() != 1 || !game()) return;
    const auto& cueBall = gameTable().guideBall;
    std::vector<BallPtr> targets;
    for (const auto& b : gameTable().balls)
        if (b && b->number() != 0 && b->state() == BallData::nSTATE_IN_PLAY) targets.push_back(b);
    if (!cueBall || targets.empty()) return;
    std::uniform_int_distribution<size_t> pick(0, targets.size() - 1);
    const BallPtr& t = targets[pick(_rng)];
    double dx = t->positionX() - cueBall->positionX();
    double dy = t->positionY() - cueBall->positionY();
    const double len = std::sqrt(dx * dx + dy * dy);
    // A target on the very spot of the cue ball gives no direction; this movement is left out, but
    // the next one is still set.
    if (len > 0 && std::isfinite(len)) {
        dx /= len;
        dy /= len;
        std::uniform_int_distribution<int> step(-15, 15);
        // Up to 0.15 radians to either side of the straight line. With direction (1, 0) and step
        // 15 the result is about (0.989, 0.149), so the cue points near the ball and not exactly
        // at it.
        const double a = step(_rng) * 0.01;
        const double rx = dx * std::cos(a) - dy * std::sin(a);
        const double ry = dx * std::sin(a) + dy * std::cos(a);
        sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW,
                         Vector2D{cueBall->positionX() + rx, cueBall->positionY() + ry});
    }
    startSimVeloTimer(1500, 3500);
}

}  // namespace billiard
