#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "billiard/amf/RemoteValue.h"
#include "billiard/amf/RemotingClientOption.h"
#include "billiard/model/data/server/TrickListVo.h"
#include "platform/display/DisplayObject.h"

namespace billiard {

class TrickListProxy;

// What the trick list, my-tricks and trick detail dialogs use of the models, the lobby server and
// the other dialogs; game() reaches the running game's, tests give their own.
struct TrickDialogServices {
    std::function<TrickListProxy*()> model;
    std::function<bool()> isLogin;
    std::function<bool()> isPcVer;
    std::function<bool()> isTrickEditor;
    std::function<std::string()> selfUserId;
    std::function<int32_t()> exp;
    std::function<int32_t()> expMinPublishTrick;
    std::function<int32_t(int32_t exp)> levelByExp;
    // Trick rooms usable (offers the upgrade itself when they are not).
    std::function<bool()> isSupportTrickshotRoom;
    std::function<void(const std::string&)> showTopTips;
    std::function<void(TrickServerInfoVoPtr record, int32_t trickId)> showPlayTrick;
    std::function<void(TrickServerInfoVoPtr record)> showTrickPublishSuccessDialog;
    std::function<void()> showStartEditTrickshotDialog;
    // The message dialog offering the first trick: S.sysInfoCreateTrick, a close button and a
    // create button that sends "TRICK_SHOW_START_CREATE_DIALOG".
    std::function<void()> showCreateOffer;
    std::function<void(int32_t trickId, std::function<void(const RemoteValue&)>,
                       std::function<void(const RemotingFaultValue&)>)>
        getTrickServerInfoById;
    // The 14 values of one trick to its record; null when they are none.
    std::function<TrickServerInfoVoPtr(const RemoteValue&)> trickRowToRecord;
    // A trick's open link before its id.
    std::function<std::string()> trickOpenUrlPrefix;
    std::function<void(const std::string& key, platform::DisplayObject* target, std::function<void()>)>
        addNativeClick;
    std::function<void(const std::string& key)> removeNativeClick;
    std::function<void(double ms, std::function<void()>)> delay;
    std::function<void(const std::string& name, std::any body)> send;
    std::function<void(const std::string&)> logError;

    static std::shared_ptr<TrickDialogServices> game();
};

using TrickDialogServicesPtr = std::shared_ptr<TrickDialogServices>;

}  // namespace billiard
