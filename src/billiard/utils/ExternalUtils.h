#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HostPage;
}

namespace billiard {

// The PC edition's bridge to the web page that hosts it: each operation calls one function of
// the page, and the page answers later through the callbacks regExternal registers. Without a
// page (the mobile editions, or none installed yet) the calls do nothing. What the answers change
// goes through the services, which the start-up wires to the lobby calls, the credential store,
// the dialogs and the notifications.
class ExternalUtils {
  public:
    // Limits on what the page hands over; longer or odd values are logged and ignored.
    static constexpr size_t kMaxTokenBytes = 512;
    static constexpr size_t kMaxIdBytes = 32;
    static constexpr size_t kMaxInvited = 50;
    static constexpr size_t kMaxFriends = 5000;
    static constexpr size_t kMaxNameBytes = 64;
    static constexpr size_t kMaxPostIdBytes = 64;

    struct Services {
        std::function<void(const std::string& token)> setFacebookAccessToken;
        std::function<void(const std::string& requestId, const std::vector<std::string>& to)>
            startInviteUsers;
        std::function<void(const std::string& requestId, const std::string& vfRequestId,
                           const std::vector<std::string>& to)>
            startPlayGameInviteFacebookUsers;
        // The page's friend list, already cleaned: {"data": [{"id", "name"}, ...]}.
        std::function<void(const nlohmann::json& friends)> processFacebookFriends;
        std::function<void(const std::string& name, std::any body)> send;
        // The generic message dialog asking to log in or to allow the app; its button sends
        // "CALL_HOST_PAGE" with facebookJSLogin.
        std::function<void(const std::string& text, const std::string& buttonLabel)> showLoginStateDialog;
        std::function<void()> unShowSystemInfo;
        std::function<double()> nowMs;  // the time stamp of a post
    };

    // The page the calls go to; the owner keeps it alive while it is installed.
    static void setHostPage(platform::HostPage* page);
    static platform::HostPage* hostPage();
    static void setServices(Services services);
    // Forgets the page, the services, the registration and the kept request id.
    static void reset();

    // Registers the seven page callbacks, on the first call only.
    static void regExternal();
    static bool registered();

    // Asks the page to fall back to its older client: after an error of the GPU stage, or when
    // the rendering context runs on a software driver.
    static void backToV1CauseError();
    static void backToV1CauseSoftware();
    // ... or when the frame rate it measured is too low for the game.
    static void backToV1CauseSlow();

    static void openInviteDialog();
    // Keeps the vs-friend request id for the page's answer.
    static void openStartGameInviteDialog(const std::string& vfRequestId);
    static const std::optional<std::string>& keptVsFriendRequestId();
    static void getFacebookFriends();
    // The seventh argument is never passed to the page.
    static void postFeed(const std::string& postTypeId, const std::string& name, const std::string& link,
                         const std::string& discription, const std::string& picture,
                         const std::string& caption, const std::string& actions);
    static void getFacebookUserCurrency();
    using PageCallback = std::function<void(const nlohmann::json& args)>;
    static void buyDiamondsAtFacebook(const std::string& productId, const std::string& requestId,
                                      PageCallback cbFunc);
    static void showTrialPayWall(const std::string& requestId, const std::string& thirdPartyId,
                                 PageCallback cbFunc);
    static void gotoFacebook();
    static void facebookJSLogin();
    static void checkLoginState();
    static std::optional<std::vector<std::string>> getRequestIds();
    static std::string getVsFriend();
    static std::string getTrickId();
    static std::string getReviewId();
    static std::string getQqOpenId();
    static std::string getQqOpenKey();
    static std::string getQqPf();
    static std::string getQqPfKey();
    static void loginByQQ();
    static void openAppStore();
    static void openGooglePlay();
    static void hiddenLoading();
    static void initTrialPay();

    // "CALL_HOST_PAGE": runs the operation of that name from the bridge's fixed table with the
    // texts as its arguments. An unknown name, a wrong number of arguments or a failing call is
    // logged and changes nothing; false then.
    static bool callByName(const std::string& funcName, const std::vector<std::string>& params);
    // The names callByName knows.
    static std::vector<std::string> callableNames();

    // The page's answers, as the registered callbacks run them (args: the page's argument list).
    static void onInviteCallBack(const nlohmann::json& args);
    static void onInviteStartGameCallBack(const nlohmann::json& args);
    static void onFbLoginCB(const nlohmann::json& args);
    static void onCheckLoginStateCB(const nlohmann::json& args);
    static void onPostFeedCallBack(const nlohmann::json& args);
    static void onGetUserCurrencyCallBack(const nlohmann::json& args);
    static void onGetFriendsCallBack(const nlohmann::json& args);
};

}  // namespace billiard
