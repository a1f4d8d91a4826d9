#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Timers.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Stage.h"
#include "platform/sdk/AdvertSdk.h"

namespace platform {

// The desktop's advert service: test-advert placeholders drawn on a stage of their own, which the
// program draws over everything else. A banner is a framed "Test Ad" strip at the bottom centre;
// the interstitial covers the stage and has a close button. Adverts load after a short delay and
// fail to load while the device is offline.
class StageAdvertSdk final : public AdvertSdk {
  public:
    struct Services {
        TimerService& timers;
        std::function<bool()> online;  // none: always offline
        float stageWidth = 0;
        float stageHeight = 0;
        float pixelsPerDp = 1;  // the screen's density: a standard banner is 320 x 50 dp
        std::function<void(const std::string&)> log;
        int64_t loadDelayMs = 300;
    };

    explicit StageAdvertSdk(Services services);
    ~StageAdvertSdk() override;
    StageAdvertSdk(const StageAdvertSdk&) = delete;
    StageAdvertSdk& operator=(const StageAdvertSdk&) = delete;

    bool isSupported() const override { return true; }
    void setVerbose(bool verbose) override { _verbose = verbose; }
    void setTestMode(bool test) override { _testMode = test; }
    void setBannerAdUnitId(const std::string& unitId) override { _bannerUnit = unitId; }
    void setListener(Listener listener) override { _listener = std::move(listener); }
    void createBanner(int sizeCode, int positionCode, bool show) override;
    void showAllBanners() override;
    void hideAllBanners() override;
    void removeAllBanners() override;
    void createInterstitial(const std::string& unitId, bool show) override;
    bool isInterstitialLoaded() const override { return _interstitial == State::Loaded; }
    void showInterstitial() override;
    void removeInterstitial() override;

    // The stage the adverts are drawn on, as large as the game's.
    Stage& stage() { return *_stage; }
    // The interstitial is on the stage and takes every touch.
    bool wantsInput() const { return _interstitialShown; }
    // The banner is drawn now (loaded and shown); its rectangle on the stage.
    bool bannerVisible() const;
    Rect2D bannerRect() const;
    bool interstitialShown() const { return _interstitialShown; }
    // Where the interstitial's close button is, on the stage.
    Rect2D closeButtonRect() const;

    // The banner's size in dp for a size code on a screen of the given size in dp.
    static std::pair<float, float> bannerSizeDp(int sizeCode, float screenWidthDp, float screenHeightDp);

  private:
    enum class State { None, Loading, Loaded, Failed };
    void emit(AdvertEvent event, const std::string& detail = {});
    void later(AdvertEvent event, const std::string& detail = {});
    void note(const std::string& line);
    void layoutBanner();
    void buildInterstitial();
    void closeInterstitial();

    Services _s;
    std::shared_ptr<Stage> _stage;
    Listener _listener;
    bool _verbose = false;
    bool _testMode = false;
    std::string _bannerUnit;
    std::string _interstitialUnit;

    State _banner = State::None;
    bool _bannerWanted = false;
    int _bannerSize = SIZE_BANNER;
    float _bannerW = 0, _bannerH = 0;
    std::shared_ptr<DisplayContainer> _bannerView;
    TimerId _bannerTimer = 0;

    State _interstitial = State::None;
    bool _interstitialShown = false;
    std::shared_ptr<DisplayContainer> _interstitialView;
    TimerId _interstitialTimer = 0;
    std::vector<TimerId> _pending;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
