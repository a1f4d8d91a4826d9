/*
 * Connects the trick editor's dialogs with the running app. appServices() builds one Env of
 * functions for each dialog that needs one, and wire() copies each Env into the maker registered
 * under the dialog's name. The functions look their proxy up when called, so the set can be built
 * before the models exist. Data from an opener arrives as std::any values and is unpacked by the
 * setData hooks; the quit dialog gets neither an Env nor a hook of that kind.
 */
#include "billiard/view/dialog/TrickEditDialogs.h"

#include "billiard/configs/CC.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/ServerConfigProxy.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/TrickShotGameDataProxy.h"
#include "billiard/model/data/client/TrickConfigVo.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"

namespace billiard {

namespace {
// M has to be written out at each call: it cannot be deduced from a lambda, which is not itself a
// std::function.
template <class M>
DialogUtils::DialogHook hookOf(std::function<std::shared_ptr<M>()> make) {
    return DialogUtils::hookOf<M>(std::move(make));
}

// The trick record of an opener: the shared record itself or a copy of a plain one.
std::shared_ptr<TrickServerInfoVo> trickRecordOf(const std::any& a) {
    // With the shared form the dialog and the opener work on one record, so a change by either is
    // seen by both; the copied form cuts that tie. The result is null for another type, for an
    // empty any and for a shared pointer that is itself null.
    if (const auto* p = std::any_cast<std::shared_ptr<TrickServerInfoVo>>(&a)) return *p;
    if (const auto* v = std::any_cast<TrickServerInfoVo>(&a)) return std::make_shared<TrickServerInfoVo>(*v);
    return nullptr;
}
}  // namespace

TrickEditDialogs::Services TrickEditDialogs::appServices() {
    Services s;
    auto log = [](const std::string& line) { DebugMediator::error(line); };
    s.start.finishTips = [] {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->finishTips() : std::string();
    };
    s.option.logError = log;
    s.option.updateOption = [](const TrickOptionValues& v) {
        auto* edit = TrickEditProxy::proxy();
        // The one entry here that logs a null proxy, as the player's chosen options would
        // otherwise be dropped without a trace.
        if (!edit) {
            DebugMediator::error("TrickOptionDialogMediator: no trick is being edited");
            return;
        }
        // The values are carried over field by field, so an option added to TrickOptionValues
        // reaches the model only if it is copied here as well.
        TrickEditProxy::Options o;
        o.gb = v.gb;
        o.st = v.st;
        o.sio = v.sio;
        o.pio = v.pio;
        o.ynm = v.ynm;
        edit->updateOption(o);
    };

    // Null means either no edit proxy or a proxy without a trick; the publish dialog cannot tell
    // which.
    s.publish.editedTrick = []() -> std::shared_ptr<TrickConfigVo> {
        auto* edit = TrickEditProxy::proxy();
        return edit ? edit->trickConfigVo() : nullptr;
    };
    s.publish.inTesting = [] {
        auto* edit = TrickEditProxy::proxy();
        return edit && edit->inTesting();
    };
    s.publish.setInTesting = [](bool v) {
        if (auto* edit = TrickEditProxy::proxy()) edit->setInTesting(v);
    };
    s.publish.ballsStr = [](const TrickConfigVo& vo) { return GameUtils::getBallsStr(vo.balls); };
    // The shots come from the game data model, whereas the balls above come from the config that
    // the caller passes in.
    s.publish.testShotsStr = [] {
        auto* game = TrickShotGameDataProxy::proxy();
        return game ? GameUtils::getHittingBallStr(game->hittingBallVos()) : std::string();
    };
    s.publish.addSyncDatas = [](std::vector<SyncDatasVoPtr> list) {
        if (auto* player = PlayerProxy::proxy()) player->addSyncDatas(std::move(list));
    };
    s.publish.clearPrePublish = [] {
        if (auto* lists = TrickListProxy::proxy()) lists->clearPrePublish();
    };
    // The user id comes first and the name second. Both are strings, so swapping them would still
    // compile.
    s.publish.self = []() -> std::pair<std::string, std::string> {
        auto* player = PlayerProxy::proxy();
        auto self = player ? player->self() : nullptr;
        return self ? std::make_pair(self->userId, self->username)
                    : std::make_pair(std::string(), std::string());
    };
    s.publish.prices = [] {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->reviewPriceVal() : std::vector<int32_t>{};
    };
    // No value covers both a null rooms proxy and a config without tips, and stays distinct from a
    // tip that is an empty text.
    s.publish.prePublishTips = []() -> std::optional<std::string> {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->prePublishTips() : std::nullopt;
    };
    s.publish.prePublishAwardTips = []() -> std::optional<std::string> {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->prePublishAwardTips() : std::nullopt;
    };
    // The record given here returns through the finish hook in wire(), where trickRecordOf unpacks
    // it.
    s.publish.showFinish = [](std::shared_ptr<TrickServerInfoVo> vo) {
        DialogUtils::showTrickPublishSuccessDialog(std::move(vo));
    };
    s.publish.showMyTricks = [] { DialogUtils::showMyTrichshotDialog(); };
    s.publish.logError = log;
    s.finish.openUrl = [] {
        auto* server = ServerConfigProxy::proxy();
        return server ? server->getTrickshotOpenUrl() : std::string();
    };
    s.finish.shareTips = []() -> std::optional<std::string> {
        auto* rooms = RoomsConfigProxy::proxy();
        return rooms ? rooms->trickPublishSuccessShareTips() : std::nullopt;
    };
    s.finish.isPc = [] { return CC::IS_PC_VER(); };
    s.finish.showMyTricks = [] { DialogUtils::showMyTrichshotDialog(); };
    return s;
}

// The makers capture copies of the Env members, so s may end with this call. Changing a Services
// object afterwards does not reach the wired dialogs; wire() has to be called with the new set.
void TrickEditDialogs::wire(Services s) {
    DialogUtils::wire(TrickStartEditDialogMediator::NAME,
                      hookOf<TrickStartEditDialogMediator>(
                          [env = s.start] { return TrickStartEditDialogMediator::create(env); }));
    DialogUtils::wire(TrickPublishDialogMediator::NAME, hookOf<TrickPublishDialogMediator>([env = s.publish] {
                          return TrickPublishDialogMediator::create(env);
                      }));

    auto option = hookOf<TrickOptionDialogMediator>(
        [env = s.option] { return TrickOptionDialogMediator::create(env); });
    option.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<TrickOptionDialogMediator*>(&d);
        // With fewer than two values nothing is set. With two, an unreadable one is replaced by
        // its default: {std::string("a"), 3} gives "a" and 3, while {std::string("a"),
        // std::string("3")} gives "a" and 1.
        if (!m || data.size() < 2) return;
        const auto* text = std::any_cast<std::string>(&data[0]);
        const auto* type = std::any_cast<int>(&data[1]);
        m->setData(text ? *text : std::string(), type ? *type : 1);
    };
    DialogUtils::wire(TrickOptionDialogMediator::NAME, std::move(option));

    auto finish = hookOf<TrickPublishFinishDialogMediator>(
        [env = s.finish] { return TrickPublishFinishDialogMediator::create(env); });
    finish.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto* m = dynamic_cast<TrickPublishFinishDialogMediator*>(&d);
        if (!m) return;
        auto vo = data.empty() ? nullptr : trickRecordOf(data.front());
        // The error is only logged and the null still goes on, so the dialog's setData has to cope
        // with a null record.
        if (!vo) DebugMediator::error("showTrickPublishSuccessDialog: no trick record given");
        m->setData(std::move(vo));
    };
    DialogUtils::wire(TrickPublishFinishDialogMediator::NAME, std::move(finish));

    DialogUtils::wire(TrickQuitEditDialogMediator::NAME, hookOf<TrickQuitEditDialogMediator>([] {
                          return TrickQuitEditDialogMediator::create();
                      }));
}

}  // namespace billiard
