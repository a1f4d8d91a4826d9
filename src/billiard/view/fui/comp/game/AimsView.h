#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/game/IAimsView.h"
#include "billiard/view/fui/comp/game/LineAimSpr.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/tween/Juggler.h"

namespace platform {
class FrameClock;
}

namespace billiard {

// The aiming guide on the background layer, under the 3D balls: white strokes for the cue ball's
// path, red ones for the balls it moves, rings at the contacts and markers that flash over the
// balls the shooter may hit. It draws the aim prediction's last result (CueEngine) and computes
// no physics. Every piece, ring and marker is made with its picture when the guide is built; a
// redraw only moves, stretches, turns, shows and hides them. Lines are drawn while no power is
// set, ball-wide bands once there is one.
//
// It also keeps the link to the cue stick at the table: the stick is placed, turned and faded
// through its display object (a stick that is none, such as the headless one, is only stored).
//
// Coordinates: table point (x, y) is (x * s, y * s) here, s being the table scale read when the
// guide is built; the game container it lies in flips and turns it onto the screen.
class AimsView : public platform::Sprite, public IAimsView {
  public:
    static constexpr std::uint32_t _GUIDE_LINE_COLOR = 0xFFFFFF;
    static constexpr std::uint32_t _TARGET_LINE_COLOR = 0xFF0000;
    static constexpr std::uint32_t _DISABLE_COLOR = 0xFF0000;
    static constexpr std::uint32_t _BACK_LINE_COLOR = 0;
    static constexpr int _ORIGION_LINE_WIDTH = 3;
    // Cap, in ball radii, of the further legs: the cue ball after its second contact, the second
    // and third struck balls.
    static constexpr int _USE_AIM_TOOLS_SECEND_LENGTH = 6;
    // Cap of the first legs: longer than any path on the table.
    static constexpr int FULL_LENGTH = 500;
    static constexpr double _lineSkip = 4;
    static constexpr double _bandSkip = 0;
    static constexpr int MARKER_COUNT = 15;
    static constexpr const char* MARKER_TEXTURE = "imgBallTips0000";

    struct Env {
        // The frames the markers flash on (the background layer's clock); none: the owner
        // advances juggler() itself.
        platform::FrameClock* clock = nullptr;
        // Where errors go; none: the model log.
        std::function<void(const std::string& line)> logError;
    };

    AimsView();
    explicit AimsView(Env env);
    ~AimsView() override;

    // IAimsView
    void rotationCueSpAndDrawAim(const common::Vector2D& tp, int pow, int gbAngleLength, int targetLength,
                                 bool gbStartToTarget, bool targetWithAngle, bool isClose, int ballType,
                                 int inPocketCount, bool isShowDisable, bool trickShotGame) override;
    void showHitTipsByBallNumbers(const std::vector<int>& numbers) override;
    void setAimLayerVisible(bool val) override;
    void updateCuePosition() override;
    double getCuePositionX() const override { return _cuePosX; }
    double getCuePositionY() const override { return _cuePosY; }
    double getCueRotation() const override { return _cueRotation; }
    void setCueAlpha(double alpha) override;
    void setCurrCueSiteComp(ICueSiteComp* cue) override { _currCue = cue; }
    ICueSiteComp* currCueSiteComp() const override { return _currCue; }

    double cueAlpha() const { return _cueAlpha; }

    // Alpha flashing of any display object: a fade to 1 over outDura seconds, then fades to 0
    // over inDura and back to 1 over outDura while the count of fades to 0 is at most `times`;
    // after the last fade to 0 the target is left invisible at alpha 0. With times 0 or less it
    // flashes until its tweens are removed (juggler.removeTweens(target)).
    static void startFlash(platform::Juggler& juggler, platform::DisplayObject* target, double inDura,
                           double outDura, int times = 0);

    // The parts, by the names they carry in the display list ("_gLine0" ... "_tBand3Alpha").
    platform::Sprite& root() { return *_root; }
    // Sublayers 0 white lines, 1 red lines, 2 white bands, 3 red bands, 4 rings.
    platform::Sprite& sublayer(int i) { return *_layers.at(static_cast<size_t>(i)); }
    LineAimSpr& gLine(int i) { return *_gLine.at(static_cast<size_t>(i)); }
    LineAimSpr& tLine(int i) { return *_tLine.at(static_cast<size_t>(i)); }
    LineAimSpr& gBand(int i) { return *_gBand.at(static_cast<size_t>(i)); }
    LineAimSpr& gBandAlpha(int i) { return *_gBandAlpha.at(static_cast<size_t>(i)); }
    LineAimSpr& tBand0() { return *_tBand0; }
    LineAimSpr& tBandAlpha(int i) { return *_tBandAlpha.at(static_cast<size_t>(i)); }
    platform::Sprite& gCircle0() { return *_gCircle0; }
    platform::Sprite& gDisableCircle0() { return *_gDisableCircle0; }
    platform::Sprite& gCircle1() { return *_gCircle1; }
    platform::Sprite& tCircle() { return *_tCircle; }
    platform::Sprite& marker(int i) { return *_markers.at(static_cast<size_t>(i)); }
    platform::Juggler& juggler() { return _juggler; }
    double scale() const { return _s; }

  private:
    std::shared_ptr<LineAimSpr> makeLine(const platform::TexturePtr& tex, bool rimStart, double addLen,
                                         const char* name);
    std::shared_ptr<LineAimSpr> makeBand(const platform::TexturePtr& tex, double addLen, const char* name);
    std::shared_ptr<platform::Sprite> makeRing(const platform::TexturePtr& tex, const char* name);
    void clearMarkers();
    // The stick as a display object, when it is one.
    platform::DisplayObject* stickObject() const;
    void logError(const std::string& line) const;
    static void use(LineAimSpr& piece, const common::Vector2D& from, const common::Vector2D& to, int cap);
    void placeRing(platform::Sprite& ring, const common::Vector2D& p) const;

    Env _env;
    double _s = 1, _R = 12;
    platform::Juggler _juggler;
    std::shared_ptr<platform::Sprite> _root;
    std::array<std::shared_ptr<platform::Sprite>, 5> _layers;
    std::array<std::shared_ptr<LineAimSpr>, 4> _gLine;
    std::array<std::shared_ptr<LineAimSpr>, 5> _tLine;
    std::array<std::shared_ptr<LineAimSpr>, 2> _gBand;
    std::array<std::shared_ptr<LineAimSpr>, 3> _gBandAlpha;
    std::shared_ptr<LineAimSpr> _tBand0;
    std::array<std::shared_ptr<LineAimSpr>, 4> _tBandAlpha;
    std::shared_ptr<platform::Sprite> _gCircle0, _gDisableCircle0, _gCircle1, _tCircle;
    std::array<std::shared_ptr<platform::Sprite>, MARKER_COUNT> _markers;

    ICueSiteComp* _currCue = nullptr;
    double _cuePosX = 0, _cuePosY = 0, _cueRotation = 0, _cueAlpha = 1;
};

}  // namespace billiard
