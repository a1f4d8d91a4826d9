/*
 * Connects the start-game flow to the running program. Rooms, player, socket, dialogs and table
 * settings are looked up on each call, while device data comes from the startup context. A missing
 * proxy yields the base class's answer or a neutral value such as false, 0 or empty text. The
 * device report wraps the caller's callback, so that only an integer reply counts as an answer.
 */
#include "billiard/controller/init/ShellStartServices.h"

#include <random>

#include "billiard/GameTable.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/ReviewSaveProxy.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "common/math/NumberText.h"
#include "common/utils/GlobeConfigUtils.h"

namespace billiard {

std::optional<StartServices::Room> ShellStartServices::roomByType(const std::string& roomType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    if (!rooms) return StartServices::roomByType(roomType);
    // An online room wins. The general catalogue is asked only when there is none and the type is
    // marked local, so a type that is neither ends as an empty optional.
    RoomVoPtr r = rooms->getOnlineRoomVoByRoomType(roomType);
    if (!r && rooms->isLocalRoomByRoomType(roomType)) r = rooms->getRoomVoByRoomType(roomType);
    if (!r) return std::nullopt;
    return Room{r->bet, r->minCoin, r->isLocal, r->isMultipleMode};
}

bool ShellStartServices::isLocalMulitRoom(const std::string& roomType) const {
    auto* rooms = RoomsConfigProxy::proxy();
    return rooms ? rooms->isLocalMulitRoom(roomType) : StartServices::isLocalMulitRoom(roomType);
}

bool ShellStartServices::socketConnected() const {
    auto* socket = ISocketProxy::proxy();
    return socket && socket->connected();
}

int ShellStartServices::socketLastCloseCode() const {
    auto* socket = ISocketProxy::proxy();
    // 0 stands for having no socket proxy at all.
    return socket ? socket->disconnectCode() : 0;
}

void ShellStartServices::socketDisconnect() {
    if (auto* socket = ISocketProxy::proxy()) socket->disconnect();
}

bool ShellStartServices::isVfCreater() const {
    auto* game = AbstractGameDataProxy::proxy();
    return game && game->currEnterGameVo().isVfCreater;
}

int ShellStartServices::getBetByRoomType(const std::string& roomType) const {
    auto r = roomByType(roomType);
    // An unknown room reads as a bet of 0, so a caller that must tell it from a free room has to
    // use roomByType().
    return r ? r->bet : 0;
}

int ShellStartServices::getMinCoinByRoomType(const std::string& roomType) const {
    auto r = roomByType(roomType);
    // Here an unknown room is -1, which keeps it apart from a room whose minimum is 0.
    return r ? r->minCoin : -1;
}

void ShellStartServices::addSyncDatas(const std::vector<SyncDatasVoPtr>& list) {
    auto* player = PlayerProxy::proxy();
    if (!player) return StartServices::addSyncDatas(list);
    // The player receives only non-null records, in their original order.
    std::vector<SyncDatasVoPtr> records;
    for (const auto& r : list)
        if (r) records.push_back(r);
    player->addSyncDatas(records);
}

void ShellStartServices::useComputerAsOpponent() {
    if (auto* player = PlayerProxy::proxy()) player->setOpponent(player->computer());
}

std::string ShellStartServices::currentScene() const {
    return MainMediator::currScene();
}

void ShellStartServices::closeMessageDialog() {
    DialogUtils::unShowSystemInfo();
}

void ShellStartServices::showPlayTrick(int trickId) {
    DialogUtils::showPlayTrick(std::any{}, trickId);
}

void ShellStartServices::showTimeModeStartDialog() {
    DialogUtils::showTimeModeStartGameDialog();
}

void ShellStartServices::startReviewRecording() {
    if (auto* review = ReviewSaveProxy::proxy()) review->startRecord();
}

std::string ShellStartServices::activeStartDialog() const {
    auto* main = MainMediator::mediator();
    if (!main) return {};
    // The names are matched as text, so their spelling, "Medaitor" included, has to agree with the
    // one the main mediator knows the dialogs by.
    for (const char* name : {"StartGameMultipleModeMedaitor", "StartGameDialogMediator"})
        if (main->isDialogOpen(name)) return name;
    return {};
}

bool ShellStartServices::messageDialogShown() const {
    auto* main = MainMediator::mediator();
    return main && main->isDialogOpen("SystemInfoDialogMedaitor");
}

void ShellStartServices::applyTableSettings() {
    // Without a configuration proxy the table keeps the geometry it already has.
    if (auto* c = ConfigProxy::proxy()) {
        gameTable().setBallConfig(c->ball01Config());
        gameTable().setTableConfig(c->table01Config());
    }
}

std::string ShellStartServices::osText() const {
    return _ctx->osName;
}

int ShellStartServices::viewBallRadius() const {
    return common::GlobeConfigUtils::viewBallRadius();
}

void ShellStartServices::setBallScale(double scale) {
    common::GlobeConfigUtils::setBallShowScale(scale);
}

std::string ShellStartServices::screenLabel() const {
    // The pattern is width_height_dpi-os, with a dash only before the system name.
    return std::to_string(_ctx->screenWidth) + "_" + std::to_string(_ctx->screenHeight) + "_" +
           std::to_string(_ctx->dpi) + "-" + _ctx->osName;
}

std::string ShellStartServices::newUuid() {
    std::random_device rd;
    // Two draws of the random device make the seed, one shifted into the upper 32 bits and one
    // filling the lower.
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    uint64_t hi = gen(), lo = gen();
    // Bits 12 to 15 of hi become the 13th hex digit, which is thus always 4. In lo the top two
    // bits are forced to 10, so the 17th digit is 8, 9, a or b.
    hi = (hi & ~0xF000ULL) | 0x4000ULL;                         // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        // Dashes before digits 8, 12, 16 and 20, counted from 0, give groups of 8-4-4-4-12 and 36
        // characters in total.
        if (i == 8 || i == 12 || i == 16 || i == 20) out += '-';
        uint64_t word = i < 16 ? hi : lo;
        // The highest digit comes first: i = 0 shifts hi by 60 and i = 15 by 0, then i = 16 starts
        // again at the top of lo.
        out += digits[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return out;
}

namespace {
// The server's integer answer; anything else is no answer.
std::function<void(const RemoteValue&)> intAnswer(std::function<void(std::optional<int>)> done) {
    return [done](const RemoteValue& v) {
        // The caller may pass an empty callback; the reply is then discarded.
        if (!done) return;
        done(v.type() == RemoteValue::Type::Integer ? std::optional<int>(v.asInt()) : std::nullopt);
    };
}
std::string text(double v) {
    return common::NumberText::format(v);
}
}  // namespace

void ShellStartServices::postAns1(const std::string& id, std::function<void(std::optional<int>)> done) {
    using G = common::GlobeConfigUtils;
    // The profile is filled at the moment of the call, so it carries the scales and offsets in
    // force now, including a ball scale set earlier through setBallScale().
    Remoting::DeviceProfile p;
    p.screenWidth = _ctx->screenWidth;
    p.screenHeight = _ctx->screenHeight;
    p.dpi = _ctx->dpi;
    p.os = _ctx->osName;
    // A screen class without a postfix is reported as empty text.
    p.postfix = G::classPostfix().value_or("");
    p.secondPostfix = G::secondClassPostfix().value_or("");
    p.ballRadius = std::to_string(G::viewBallRadius());
    p.tableScale = text(G::tableScale());
    p.fullScale = text(G::fullScale());
    p.otherScale = text(G::otherScale());
    p.isPad = G::isPad();
    p.offsetX = text(G::xStart());
    p.offsetY = text(G::yStart());
    Remoting::postAns1(id, p, intAnswer(std::move(done)));
}

void ShellStartServices::postAns2(const std::string& id, const std::string& data,
                                  std::function<void(std::optional<int>)> done) {
    Remoting::postAns2(id, data, intAnswer(std::move(done)));
}

void ShellStartServices::loadLibrary(const std::string& url, std::function<void(double, double)> progress,
                                     std::function<void(bool)> done) {
    if (_ctx->loadLibrary) return _ctx->loadLibrary(url, std::move(progress), std::move(done));
    // With no loader in the context the failure is reported at once, before this method returns,
    // and progress is never called. A caller must be ready for done to run that early.
    if (done) done(false);
}

}  // namespace billiard
