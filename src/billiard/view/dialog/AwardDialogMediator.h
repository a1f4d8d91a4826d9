#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/AwardVo.h"
#include "billiard/view/compoment/TimeCountDown.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/UdAward.h"

namespace billiard {

// The awards the lobby server hands out and the player collects here: the daily log-in award
// (with its countdown), the invite award and the trick-shot award. The server decides and credits
// every one; the dialog asks, shows, collects and has the player adopt the returned user record.
class AwardDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "AwardDialogMediator";
    static constexpr int32_t MAX_BETWEEN_SEC = 7 * 86400;

    // What the dialog asks of the rest of the game; the defaults reach the lobby server and the
    // registered models.
    struct Services {
        // A fault hands its envelope code (-2: the log-in is being repeated), 0 for a transport failure.
        using Answer = std::function<void(std::shared_ptr<AwardVo>)>;
        using Fault = std::function<void(int32_t code)>;
        std::function<void(bool withDaily, Answer, Fault)> checkAwards;
        std::function<void(bool daily, bool invite, bool trick, Answer, Fault)> getAwards;
        std::function<void(UserInfoVoPtr)> setSelf;
        std::function<bool()> showLoginTips;  // social log-in offered and the player is a guest
        std::function<int32_t()> invitePersonDiamonds;
        std::function<bool()> trickRoomsSupported;
        std::function<void()> showMyTricks;
    };
    static std::shared_ptr<Services> gameServices();

    static std::shared_ptr<AwardDialogMediator> mediator();
    static std::shared_ptr<AwardDialogMediator> create(std::shared_ptr<Services> services = nullptr);

    void prepareShow() override;
    void show() override;
    void handleNotification(const platform::mvc::Notification& note) override;
    void onCheckAnswer(const std::shared_ptr<AwardVo>& vo);
    void onCheckFault(int32_t code);
    void collect();
    void onCollectAnswer(bool daily, bool invite, bool trick, const std::shared_ptr<AwardVo>& vo);
    void onCollectFault(int32_t code);
    void invite();

    // Sums by shop item type (1, 2, 4, 5, 6) of a trick text "type,count;…"; none when it does not parse.
    static std::optional<std::array<int32_t, 7>> parseTrickAwards(const std::string& text);
    // The collect notice: the parts asked for, by item type; empty when nothing was got.
    static std::string collectNotice(bool daily, bool invite, bool trick, const AwardVo& vo);

    bool dailyAvailable() const { return _daily; }
    bool inviteAvailable() const { return _invite; }
    bool trickAvailable() const { return _trick; }
    bool waiting() const;
    UdAward* view() const { return _view.get(); }

  protected:
    explicit AwardDialogMediator(std::shared_ptr<Services> services);
    void viewInited() override;

  private:
    void check();
    void startCountdown(int32_t seconds);
    void setTrickValues(const std::array<int32_t, 7>& sums);

    std::shared_ptr<UdAward> _view;
    std::shared_ptr<Services> _svc;
    std::unique_ptr<TimeCountDown> _countdown;
    bool _daily = false, _invite = false, _trick = false, _shown = false;
};

}  // namespace billiard
