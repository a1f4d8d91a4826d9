#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/TrickDialogServices.h"
#include "billiard/view/fui/dialog/UdTrickPlay.h"

namespace billiard {

// The trick detail dialog: one trick's title, target, shot limit, author, counts, rating, extra
// rules and open link, with play, share and copy. Opened with a record, or with a trick id that is
// looked up first; an id that is no positive int or finds no trick shows the wrong-id notice and
// closes the dialog.
class TrickPlayDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "TrickPlayDialogMediator";
    static constexpr const char* COPY_CLICK_KEY = "TrickPlayDialogMediator.copyBt";
    static constexpr double NO_TRICK_DELAY_MS = 100;

    static std::shared_ptr<TrickPlayDialogMediator> mediator();
    static std::shared_ptr<TrickPlayDialogMediator> create(TrickDialogServicesPtr services = nullptr);

    void setData(TrickServerInfoVoPtr record, int32_t trickId);
    void prepareShow() override;
    void setIsShowTrue() override;
    void setIsShowFalse() override;
    void handleNotification(const platform::mvc::Notification& note) override;

    const TrickServerInfoVoPtr& record() const { return _record; }
    int32_t trickId() const { return _trickId; }
    bool waiting() const { return _waiting; }
    UdTrickPlay* playView() const { return _view.get(); }
    // A trick's open link.
    static std::string openUrl(const std::string& prefix, int32_t trickId);

    void onPlay();
    void onShare();
    void onCopy();

  protected:
    void viewInited() override;

  private:
    explicit TrickPlayDialogMediator(TrickDialogServicesPtr services);
    void showRecord(const TrickServerInfoVoPtr& record);
    void fail();
    void setWait(bool on);

    std::shared_ptr<UdTrickPlay> _view;
    TrickDialogServicesPtr _svc;
    TrickServerInfoVoPtr _record;
    int32_t _trickId = -1;
    bool _waiting = false;
    // The copy button's keyed click is in the registry: added once per opening, removed once.
    bool _nativeClick = false;
    uint64_t _opening = 0;  // raised at each opening: answers for an earlier one are ignored
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
