#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/view/fui/LeftRightButtonsComp.h"
#include "billiard/view/fui/comp/common/TrickOptionIconComp.h"
#include "common/fui/comp/AbstractComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

namespace billiard {

class TextBgCont;

// The trick panel at the top of the trick scenes, built on the layout "TrickGameInfo" (one for
// pads, one for phones): the cross pad that places the cue ball, the target and the shots left,
// the title (pads only), Retry and Watch solution, up to four rule icons, and the review
// controls of trick editors (Publish, Reviewed and two inputs). The editor's panel extends it
// with its own layout.
class TrickGameInfoComp : public common::AbstractComponent {
  public:
    static constexpr const char* LAYOUT = "TrickGameInfo";
    static constexpr double ICON_SCALE = 1.3;
    static constexpr int ICON_COUNT = 4;
    // The cross pad steps the cue ball by this many table units.
    static constexpr double CROSS_STEP = 5;

    // The trick type's display name; none: the room catalogue's.
    using TypeNameFn = std::function<std::string(int32_t trickType)>;

    explicit TrickGameInfoComp(TypeNameFn typeName = {});
    ~TrickGameInfoComp() override;

    // Title, shots left and the target of a trick.
    virtual void setVo(const TrickServerInfoVo& record);
    void setTitle(const std::string& text);
    void setLimitVal(int value);
    // Hides the four icons, then shows the rule codes of the options text on the first ones; a
    // text that does not parse leaves them all hidden (logged).
    void setExtraRules(const std::string& optionsText);
    // The rule codes of options text, in display order: "st2"/"st3", "sio", "pio", "ynm". Legacy
    // or unreadable options give none; ok tells whether the text parsed.
    static std::vector<std::string> ruleCodesOf(const std::string& optionsText, bool* ok = nullptr);

    // The editor controls of trick editors reviewing a trick.
    void setEditorControlsVisible(bool visible);
    bool editorControlsVisible() const { return _editorVisible; }
    // A text that is not a whole number reads as 0.
    static int readInt(const std::string& text);

    AcrossComp* crossSpr() const { return _cross.get(); }
    platform::Label* targetInfoTxt() const { return _comps->getLab("labTargetInfo"); }
    platform::Label* targetTxt() const { return _comps->getLab("labTarget"); }
    platform::Label* limitInfoTxt() const { return _comps->getLab("labLimitInfo"); }
    platform::Label* limitTxt() const { return _comps->getLab("labLimit"); }
    platform::Label* titleTxt() const { return _comps->getLab("labTitle"); }
    platform::Button* retryBt() const { return _comps->getButton("butRetry"); }
    platform::Button* watchReviewBt() const { return _comps->getButton("butWatchReview"); }
    platform::Button* publishBt() const { return _comps->getButton("butPublish"); }
    platform::Button* reviewedBt() const { return _comps->getButton("butReviewed"); }
    platform::TextInput* rateVal() const { return _rateVal.get(); }
    platform::TextInput* rateCount() const { return _rateCount.get(); }
    TrickOptionIconComp* opSp(int index) const;
    int shownIconCount() const;

  protected:
    // For a panel on a layout of its own; the layout may lack any of the controls above.
    TrickGameInfoComp(const std::string& layoutName, TypeNameFn typeName);
    void build(const std::string& layoutName);

    TypeNameFn _typeName;
    std::shared_ptr<AcrossComp> _cross;
    std::array<std::shared_ptr<TrickOptionIconComp>, ICON_COUNT> _icons;
    std::shared_ptr<platform::TextInput> _rateVal, _rateCount;
    std::vector<std::unique_ptr<TextBgCont>> _inputBoxes;
    bool _editorVisible = false;
};

}  // namespace billiard
