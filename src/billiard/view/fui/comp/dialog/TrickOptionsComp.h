#pragma once

#include <memory>
#include <string>

#include "platform/ui/Check.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ToggleGroup.h"

namespace billiard {

// The five members of a trick's options text.
struct TrickOptionValues {
    int gb = 1;   // cue ball: 1 free, 2 fixed, 3 free in the kitchen
    int st = 1;   // first ball to hit: 1 any, 2 numbered, 3 yellow
    int pio = 0;  // pot in order
    int sio = 0;  // shoot in order
    int ynm = 0;  // yellow balls must not move

    // The options text: a JSON object of the five integer members.
    std::string toJson() const;
    bool operator==(const TrickOptionValues&) const = default;
};

// The options panel of the create-trick and options dialogs: the shot-rule box (radios any,
// numbered, yellow), the box of the three checks and the cue-ball box. Which checks show depends
// on the trick type and the shot rule; a check that is hidden counts as unticked, so a choice
// no shot can meet is never written.
class TrickOptionsComp : public platform::LayoutGroup {
  public:
    static constexpr float WIDTH = 520, SHOT_BOX_H = 80, CHECK_BOX_H = 112, GUIDE_BOX_H = 80, GAP = 8;
    static constexpr float HEIGHT = SHOT_BOX_H + CHECK_BOX_H + GUIDE_BOX_H + 2 * GAP;

    // clearsOnType: the create-trick dialog's panel, where a type change also unticks the checks
    // it hides.
    explicit TrickOptionsComp(bool clearsOnType);
    ~TrickOptionsComp() override;

    // The type pass for the current type, followed by the shot-rule pass.
    void setTrickTypeOption();
    // The shot-rule pass for the selected shot rule and the current type.
    void onShotTypeChange();

    void setTrickType(int type) { _trickType = type; }
    int trickType() const { return _trickType; }
    // Selects the radio of a value 1..3 (anything else: 1).
    void setGuideType(int gb);
    void setShotType(int st);
    void setChecks(bool sio, bool pio, bool ynm);
    int guideType() const;
    int shotType() const;
    // The choice as written: a hidden check counts 0.
    TrickOptionValues getOptionObj() const;

    platform::Label* shotOptTxt() const { return _shotOptTxt.get(); }
    platform::Radio* sbanySp() const { return _shot[0].get(); }
    platform::Radio* sbtargetSp() const { return _shot[1].get(); }
    platform::Radio* sbyellowSp() const { return _shot[2].get(); }
    platform::Check* soChkSp() const { return _soChk.get(); }
    platform::Check* poChkSp() const { return _poChk.get(); }
    platform::Check* ynmChkSp() const { return _ynmChk.get(); }
    platform::Label* guideOptTxt() const { return _guideOptTxt.get(); }
    platform::Radio* gbfreeSp() const { return _guide[0].get(); }
    platform::Radio* gblkSp() const { return _guide[1].get(); }
    platform::Radio* gblakSp() const { return _guide[2].get(); }
    platform::ToggleGroup& shotOptionRadioGroup() { return _shotGroup; }
    platform::ToggleGroup& guideOptionGroup() { return _guideGroup; }

  private:
    std::shared_ptr<platform::LayoutGroup> box(float top, float height);
    bool _clearsOnType;
    int _trickType = 1;
    std::shared_ptr<platform::Label> _shotOptTxt, _guideOptTxt;
    std::shared_ptr<platform::Radio> _shot[3], _guide[3];
    std::shared_ptr<platform::Check> _soChk, _poChk, _ynmChk;
    platform::ToggleGroup _shotGroup, _guideGroup;
};

}  // namespace billiard
