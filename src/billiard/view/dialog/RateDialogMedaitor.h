#pragma once

#include <memory>

#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/dialog/RankDialogServices.h"
#include "billiard/view/dialog/UdRate.h"

namespace billiard {

// The prompt to rate the game on the store page: rate, never (offered from the third due prompt
// on) and later; every choice is reported with the prompt count.
class RateDialogMedaitor : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "RateDialogMedaitor";
    static constexpr const char* LABEL_RATE = "1";
    static constexpr const char* LABEL_NAVER = "2";
    static constexpr const char* LABEL_LATER = "3";

    static std::shared_ptr<RateDialogMedaitor> medaitor();
    static std::shared_ptr<RateDialogMedaitor> create(RankDialogServicesPtr services = nullptr);

    void prepareShow() override;
    void onRate();
    void onNaver();
    void onLater();
    UdRate* rateView() const { return _view.get(); }

  protected:
    void viewInited() override;
    void unShowOnExitBtClick(const std::string& buttonName) override;

  private:
    explicit RateDialogMedaitor(RankDialogServicesPtr services);
    void track(const char* label);

    std::shared_ptr<UdRate> _view;
    RankDialogServicesPtr _svc;
};

}  // namespace billiard
