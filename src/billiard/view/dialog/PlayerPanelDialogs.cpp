/*
 * Registers the player detail, login choice and chat dialogs with DialogUtils, each with a factory
 * that captures its own part of the services. Where a dialog takes data, its setter reads the
 * opener's std::any list by position and turns missing or mistyped entries into null or a default.
 * The setters call the dialog's setData even then, so these dialogs must accept a null user or
 * room.
 */
#include "billiard/view/dialog/PlayerPanelDialogs.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/UserDetailMyDialogMediator.h"
#include "billiard/view/dialog/UserDetailOtherDialogMediator.h"

namespace billiard {

namespace {

void badData(const std::string& cls) {
    DebugMediator::error("PlayerPanelDialogs: " + cls + " was opened with data it cannot show");
}

UserInfoVoPtr userOf(const std::vector<std::any>& data) {
    if (data.empty()) return nullptr;
    if (const auto* p = std::any_cast<UserInfoVoPtr>(&data[0])) return *p;
    // A user passed by value is copied into a new record, so the dialog does not share it with the
    // opener; a user passed as a pointer stays shared.
    if (const auto* v = std::any_cast<UserInfoVo>(&data[0])) return std::make_shared<UserInfoVo>(*v);
    return nullptr;
}

// The flag tells "no room" from "wrong type", since both return null. An empty any, a null
// RoomVoPtr and a plain nullptr are valid ways to say no room and leave it false.
RoomVoPtr roomOf(const std::any& a, bool& bad) {
    bad = false;
    if (!a.has_value()) return nullptr;
    if (const auto* p = std::any_cast<RoomVoPtr>(&a)) return *p;
    if (const auto* v = std::any_cast<RoomVo>(&a)) return std::make_shared<RoomVo>(*v);
    if (std::any_cast<std::nullptr_t>(&a)) return nullptr;
    bad = true;
    return nullptr;
}

template <class T>
T valueOr(const std::vector<std::any>& data, size_t i, T fallback) {
    if (i >= data.size()) return fallback;
    // The type must match exactly, with no conversion: a long in an int slot silently gives the
    // fallback.
    if (const auto* v = std::any_cast<T>(&data[i])) return *v;
    return fallback;
}

}  // namespace

void PlayerPanelDialogs::wire(Services services) {
    auto detail = services.detail;
    auto other = DialogUtils::hookOf<UserDetailOtherDialogMediator>(
        [detail] { return UserDetailOtherDialogMediator::create(detail); });
    other.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        auto user = userOf(data);
        // A missing user is logged here, whereas the player's own dialog below takes null without
        // a log line.
        if (!user) badData(UserDetailOtherDialogMediator::CLASS_NAME);
        static_cast<UserDetailOtherDialogMediator&>(d).setData(user);
    };
    DialogUtils::wire(UserDetailOtherDialogMediator::CLASS_NAME, std::move(other));

    auto my = DialogUtils::hookOf<UserDetailMyDialogMediator>(
        [detail] { return UserDetailMyDialogMediator::create(detail); });
    my.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        static_cast<UserDetailMyDialogMediator&>(d).setData(userOf(data), valueOr<bool>(data, 1, false));
    };
    DialogUtils::wire(UserDetailMyDialogMediator::NAME, std::move(my));

    auto choice = services.choiceLogin;
    auto login = DialogUtils::hookOf<ChoiceLoginDialogMedaitor>(
        [choice] { return ChoiceLoginDialogMedaitor::create(choice); });
    login.setData = [](AbstractDialogMediator& d, const std::vector<std::any>& data) {
        bool bad = false;
        // The slots are room, int and bool. An opener that passes just a room gets 0 and false for
        // the others.
        RoomVoPtr room = data.empty() ? nullptr : roomOf(data[0], bad);
        if (bad) badData(ChoiceLoginDialogMedaitor::NAME);
        static_cast<ChoiceLoginDialogMedaitor&>(d).setData(room, valueOr<int>(data, 1, 0),
                                                           valueOr<bool>(data, 2, false));
    };
    DialogUtils::wire(ChoiceLoginDialogMedaitor::NAME, std::move(login));

    auto send = services.sendChat;
    // The chat dialog takes no data from its opener, so no setter is added to the hook.
    auto chat = DialogUtils::hookOf<ChatDialogMedaitor>([send] { return ChatDialogMedaitor::create(send); });
    DialogUtils::wire(ChatDialogMedaitor::NAME, std::move(chat));
}

void PlayerPanelDialogs::unwire() {
    // These names must stay in step with the ones wired above, or a hook outlives unwire().
    for (const char* cls : {UserDetailOtherDialogMediator::CLASS_NAME, UserDetailMyDialogMediator::NAME,
                            ChoiceLoginDialogMedaitor::NAME, ChatDialogMedaitor::NAME})
        DialogUtils::unwire(cls);
}

}  // namespace billiard
