#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/math/Vector2D.h"
#include "platform/display/Image.h"
#include "platform/draw/BitmapData.h"
#include "platform/tween/Juggler.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
class TouchEvent;
}

namespace billiard {

// The spin selector: a picture of the cue ball with a marker where the cue tip will strike it.
// The small form sits beside the power gauge of every game scene (on the touch editions it is a
// button that opens the spin dialog), the big form fills the spin dialog. The value is the marker
// position divided by the radius R (x right, y down on screen, each within -1..1); touches keep
// the marker within R x reach of the centre, and the unreachable rim is shaded.
class AngleView : public platform::LayoutGroup {
  public:
    static constexpr const char* EVT_ANGLE_UPDATE = "EVT_ANGLE_UPDATE";
    static constexpr double _RADIUS_SMALL = 38;
    static constexpr double _RADIUS_INNER_SMALL = 33;
    // The big form's radii are these times the 2D scale factor.
    static constexpr double _RADIUS_BIG = 150;
    static constexpr double _RADIUS_INNER_BIG = 148;
    // The small picture's ball centre, in picture pixels.
    static constexpr float SMALL_CENTRE_X = 47, SMALL_CENTRE_Y = 38;
    static constexpr double TWEEN_SEC = 0.6;

    struct Env {
        // The marker picture and the rim shade (per: the reach, radii in whole pixels); none:
        // BitmapDataUtils' spin point and rim shade. A shade that comes back empty or throws is a
        // failed drawing.
        std::function<platform::BitmapData()> drawPoint;
        std::function<platform::BitmapData(double per, double radiusOutter, double radiusInner)> drawShade;
        // Where notifications go; none: the game's facade.
        std::function<void(const std::string& name, std::any body)> notify;
        // Opens the spin dialog; none: DialogUtils::showCueAngleDialog.
        std::function<void()> showCueAngleDialog;
        // Whether touches on the small form set the spin (PC) or open the dialog; none: CC.
        std::function<bool()> isPcVer;
        // Runs the marker's glide; none: the game's 2D juggler.
        platform::Juggler* juggler = nullptr;
        // Error lines; none: the game's error log.
        std::function<void(const std::string& line)> logError;
    };

    // Every caller passes withInput true; isBig chooses the form.
    AngleView(bool withInput, bool isBig);
    AngleView(bool withInput, bool isBig, Env env);
    ~AngleView() override;
    std::string controlClass() const override { return "AngleView"; }

    // The turn's spin limit, normally 0..10: the reach becomes per / 10, at most 1, and the rim
    // beyond it is shaded. The marker does not move.
    void setCuePer(int per);
    // Touches on the touch area; a second call adds no second listener.
    void addEvent();
    void removeEvent();
    // The value, written into the selector's own result point (copy it to keep it).
    const common::Vector2D& getValue();
    // The marker at point x R, without the reach and without an event.
    void setValue(const common::Vector2D& point);
    // The marker at (px, py) in view units from the ball centre, held within R x reach, then
    // "EVT_ANGLE_UPDATE". Points that are not finite are ignored.
    void setValueWithXY(double px, double py);
    // The marker at the centre, without an event.
    void reset();
    // The marker glides linearly to the value `val` in 0.6 s, without an event; a new glide
    // takes over from a running one.
    void updateAngleByTween(const common::Vector2D& val);

    bool isBig() const { return _isBig; }
    bool withInput() const { return _withInput; }
    double radius() const { return _radius; }
    double innerRadius() const { return _innerRadius; }
    double reach() const { return _reach; }
    // The ball centre in view units.
    platform::Point2D ballCentre() const { return _centre; }
    // The marker's position relative to the ball centre, in view units.
    common::Vector2D markerPosition() const { return _marker; }
    bool listening() const { return _touchListener != 0; }
    bool tweening() const { return _tween != nullptr; }
    // The shading shown now (null while the reach is 1), and how many shades were drawn.
    platform::Image* shadeImage() const { return _shownShade.get(); }
    int shadesDrawn() const { return _shadesDrawn; }
    platform::DisplayObject& touchArea() const { return *_touchArea; }
    platform::Image& picture() const { return *_picture; }
    platform::Image& markerImage() const { return *_markerImg; }

  private:
    void onTouch(platform::TouchEvent& e);
    void placeMarker();
    void stopTween();
    void send(const std::string& name, std::any body = {});
    void logError(const std::string& line) const;
    static std::string reachKey(double reach);

    Env _env;
    bool _withInput, _isBig;
    double _radius, _innerRadius;
    double _reach = 1;
    platform::Point2D _centre;
    common::Vector2D _marker;
    common::Vector2D _result;
    std::shared_ptr<platform::Image> _picture, _markerImg;
    std::shared_ptr<platform::DisplayObject> _touchArea;  // the picture, or the big form's square
    std::shared_ptr<platform::Image> _shownShade;
    std::map<std::string, std::shared_ptr<platform::Image>> _shades;
    int _shadesDrawn = 0;
    platform::DisplayObject::ListenerId _touchListener = 0;
    platform::TweenPtr _tween;
    float _tweenRatio = 0;
};

}  // namespace billiard
