#pragma once

#include <cstdint>
#include <string>

#include "billiard/model/data/server/UserInfoVo.h"
#include "billiard/utils/IUserInfoPanel.h"

namespace platform {
class ProgressBar;
}

namespace billiard {

class UserPhotoLoader;

// Fills a player panel from a player record, by the parts the panel offers.
class UserInfoHelper {
  public:
    // Longest profile name shown, in code points.
    static constexpr std::size_t MAX_NAME = 64;

    // The run's picture loader (the app installs one; none: no picture is ever downloaded).
    static void setPhotoLoader(UserPhotoLoader* loader);
    static UserPhotoLoader* photoLoader();

    // The picture (userPhotoSpr), then showUserinfo, then the experience progress (expBar) for
    // the own record. A null record changes nothing.
    static void showUserinfoWithPhoto(const UserInfoVoPtr& record, IUserInfoPanel& panel);
    // The labels of the panel and the level badge's visibility.
    static void showUserinfo(const UserInfoVo& record, IUserInfoPanel& panel);
    // The bar (hidden for anyone but the player) and the text "Exp : exp/next".
    static void showExpProgress(std::int32_t exp, platform::ProgressBar* bar, platform::Label* label,
                                bool own);
    // Empties the container and shows the user's picture in it (cached or downloaded).
    static void showUserImg(const std::string& userId, const std::string& imgUrl,
                            platform::DisplayContainer& container);
    static void updateUserCoin(IUserInfoPanel& panel, std::int32_t coins);
    static void updateUserDiamonds(IUserInfoPanel& panel, std::int32_t diamonds);
    // Forgets the cached picture of the user (its address changed).
    static void removePhoneFromMap(const std::string& userId);
    // Logged in with a social-network account: the own record's user source is 1.
    static bool isFacebookUser(bool isLogin, const UserInfoVoPtr& self);
    // Whether the record is the player's own (the registered player data's user id).
    static bool isOwnUser(const std::string& userId);

    // levelPrefix followed by the level of the experience.
    static std::string levelText(std::int32_t exp);
    // The account type name of a user id: the social networks by prefix, otherwise a guest.
    static std::string accountTypeName(const std::string& userId);
    // S.loginBy with the account type name.
    static std::string userTypeText(const std::string& userId);
    // A name as panels show it: cleaned plain text of at most MAX_NAME code points.
    static std::string profileName(const std::string& username);

    struct ExpProgress {
        std::int32_t level = 1;
        std::int32_t current = 0;  // threshold of the level
        std::int32_t next = 0;     // threshold of the next level (the top one at the top)
        float ratio = 0;           // 1 at the top level
    };
    static ExpProgress expProgress(std::int32_t exp);
    static std::string expText(std::int32_t exp);
    // Wins per games as a percentage with up to two decimals ("66.67%", "12.5%", "0%").
    static std::string winRatioText(std::int32_t wins, std::int32_t losses);
};

}  // namespace billiard
