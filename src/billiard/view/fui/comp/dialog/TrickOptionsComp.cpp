/*
 * Builds the three option boxes and keeps the checks in step with the trick type and the shot
 * rule. setTrickType() only stores the type; setTrickTypeOption() applies it and then runs
 * onShotTypeChange(), which the shot radios also trigger through their group's callback.
 * getOptionObj() reads the result from the controls themselves, so visibility is part of the data
 * and not just of the look.
 */
#include "billiard/view/fui/comp/dialog/TrickOptionsComp.h"

#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

// The library sorts object keys, so the defaults give {"gb":1,"pio":0,"sio":0,"st":1,"ynm":0},
// whatever the order of assignment here.
std::string TrickOptionValues::toJson() const {
    json o = json::object();
    o["gb"] = gb;
    o["st"] = st;
    o["pio"] = pio;
    o["sio"] = sio;
    o["ynm"] = ynm;
    return o.dump();
}

namespace {
// Out-of-range values fall back to 1, not to the nearest bound: 0 and 4 both give 1. The getters
// rely on this too, as an index of -1 would become 0 and then 1.
int clampChoice(int v) {
    return v >= 1 && v <= 3 ? v : 1;
}

// A row of radios longer than its box in some language is scaled down to stay inside.
void fitRow(platform::LayoutGroup& row, float room) {
    // The row must be laid out first, or its actual width would not yet reflect the labels.
    platform::UIControl::validateTree(row);
    const float w = row.actualWidth();
    // Only shrinks: at factor 1 the room is 520 - 32 = 488, so a row 610 wide gets scale 0.8, and
    // a shorter one stays at 1.
    row.setScale(w > room && w > 0 ? room / w : 1.0f);
}
}  // namespace

// Adds a full-width box to the panel and returns it for the caller to fill. The background goes in
// first so that later children lie over it.
std::shared_ptr<platform::LayoutGroup> TrickOptionsComp::box(float top, float height) {
    const float f = static_cast<float>(FUIUtils::factor());
    json at = {{"l", 0}, {"t", top}};
    auto group = FUIUtils::genAnchorLayoutGroup(&at);
    group->setSize(WIDTH * f, height * f);
    auto bg = BaseThemes::instance() ? BaseThemes::instance()->getTextFieldBg()
                                     : BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    bg->setSize(WIDTH * f, height * f);
    group->addChild(bg);
    addChild(group);
    return group;
}

TrickOptionsComp::TrickOptionsComp(bool clearsOnType) : _clearsOnType(clearsOnType) {
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(WIDTH * f, HEIGHT * f);

    auto shotBox = box(0, SHOT_BOX_H);
    json cap = {{"l", 16}, {"t", 8}};
    _shotOptTxt = FUIUtils::genLabel(&cap, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _shotOptTxt->setText(S::tsShotBallRule());
    shotBox->addChild(_shotOptTxt);
    json row = {{"l", 16}, {"t", 42}};
    auto shots = FUIUtils::genHorizontalLayoutGroup(&row, 18);
    // The order fixes the stored values: shotType() is the radio's index plus 1. Reordering the
    // labels would change what a saved number means. The guide labels below follow the same rule.
    const std::string* shotLabels[] = {&S::tsShotBallRuleOptionAny(), &S::tsOptionOnlyTarget(),
                                       &S::tsShotBallRuleOptionYellow()};
    for (int i = 0; i < 3; ++i) {
        _shot[i] = std::make_shared<platform::Radio>();
        _shot[i]->setLabel(*shotLabels[i]);
        shots->addChild(_shot[i]);
        _shotGroup.addItem(_shot[i].get());
    }
    shotBox->addChild(shots);
    fitRow(*shots, (WIDTH - 32) * f);

    auto checkBox = box(SHOT_BOX_H + GAP, CHECK_BOX_H);
    json col = {{"l", 16}, {"t", 8}};
    auto checks = FUIUtils::genVerticalLayoutGroup(&col, 4, "left");
    _soChk = std::make_shared<platform::Check>();
    _soChk->setLabel(S::tsOptionShotOrder());
    _poChk = std::make_shared<platform::Check>();
    _poChk->setLabel(S::tsOptionOrder());
    _ynmChk = std::make_shared<platform::Check>();
    _ynmChk->setLabel(S::tsGomeOver17());
    checks->addChild(_soChk);
    checks->addChild(_poChk);
    checks->addChild(_ynmChk);
    checkBox->addChild(checks);

    // The boxes stack at 0 to 80, 88 to 200 and 208 to 288, which is HEIGHT.
    auto guideBox = box(SHOT_BOX_H + CHECK_BOX_H + 2 * GAP, GUIDE_BOX_H);
    _guideOptTxt = FUIUtils::genLabel(&cap, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _guideOptTxt->setText(S::tsOptionTitleGb());
    guideBox->addChild(_guideOptTxt);
    auto guides = FUIUtils::genHorizontalLayoutGroup(&row, 18);
    const std::string* guideLabels[] = {&S::tsGbOptionFree(), &S::tsGbOptionLock(),
                                        &S::tsGbOptionLockKitchen()};
    for (int i = 0; i < 3; ++i) {
        _guide[i] = std::make_shared<platform::Radio>();
        _guide[i]->setLabel(*guideLabels[i]);
        guides->addChild(_guide[i]);
        _guideGroup.addItem(_guide[i].get());
    }
    guideBox->addChild(guides);
    fitRow(*guides, (WIDTH - 32) * f);

    _shotGroup.setSelectedIndex(0);
    _guideGroup.setSelectedIndex(0);
    // Set after the first selections, so these do not run the shot-rule pass. The checks get their
    // visibility for the type only when setTrickTypeOption() is called.
    _shotGroup.onChange = [this] { onShotTypeChange(); };
}

TrickOptionsComp::~TrickOptionsComp() {
    // The groups hold raw pointers to the radios, so they are emptied here. The callback goes
    // first, so that no change during the removal can run onShotTypeChange() on a panel being
    // destroyed.
    _shotGroup.onChange = {};
    _shotGroup.removeAllItems();
    _guideGroup.removeAllItems();
}

void TrickOptionsComp::setGuideType(int gb) {
    _guideGroup.setSelectedIndex(clampChoice(gb) - 1);
}

void TrickOptionsComp::setShotType(int st) {
    _shotGroup.setSelectedIndex(clampChoice(st) - 1);
}

int TrickOptionsComp::guideType() const {
    return clampChoice(_guideGroup.selectedIndex() + 1);
}

int TrickOptionsComp::shotType() const {
    return clampChoice(_shotGroup.selectedIndex() + 1);
}

// Takes sio before pio, while TrickOptionValues lists pio first; swapped bools would compile
// unnoticed. Call this after setting type and shot rule, because onShotTypeChange() can untick
// checks.
void TrickOptionsComp::setChecks(bool sio, bool pio, bool ynm) {
    _soChk->setSelected(sio);
    _poChk->setSelected(pio);
    _ynmChk->setSelected(ynm);
}

void TrickOptionsComp::setTrickTypeOption() {
    auto hide = [this](platform::Check& c) {
        c.setVisible(false);
        // Without _clearsOnType the tick survives hiding and can reappear with the check, though
        // getOptionObj() counts it as 0 meanwhile.
        if (_clearsOnType) c.setSelected(false);
    };
    switch (_trickType) {
        case 1:
            hide(*_soChk);
            hide(*_poChk);
            _ynmChk->setVisible(true);
            for (auto& r : _shot) r->setVisible(true);
            break;
        case 2:
            _soChk->setVisible(true);
            _poChk->setVisible(true);
            hide(*_ynmChk);
            _shot[1]->setVisible(false);
            _shot[2]->setVisible(false);
            _shot[0]->setVisible(true);
            // The other two radios are now hidden, so a selection left on one of them must move to
            // the first.
            _shotGroup.setSelectedIndex(0);
            break;
        default:
            _soChk->setVisible(true);
            _poChk->setVisible(true);
            _ynmChk->setVisible(true);
            for (auto& r : _shot) r->setVisible(true);
            break;
    }
    // The checks the new type shows must still agree with the selected shot rule.
    onShotTypeChange();
}

void TrickOptionsComp::onShotTypeChange() {
    const int st = shotType();
    auto show = [](platform::Check& c, bool v) { c.setVisible(v); };
    if (_trickType == 1) {
        show(*_soChk, false);
        show(*_poChk, false);
        show(*_ynmChk, st != 3);
        // This unticks regardless of _clearsOnType, so going back to another rule shows the check
        // empty.
        if (st == 3) _ynmChk->setSelected(false);
    } else if (_trickType == 2) {
        if (st != 1) return;  // type 2 offers no other shot rule
        show(*_soChk, true);
        show(*_poChk, true);
        show(*_ynmChk, false);
    } else if (st == 3) {
        show(*_soChk, false);
        show(*_poChk, true);
        show(*_ynmChk, false);
    } else {
        show(*_soChk, true);
        show(*_poChk, true);
        show(*_ynmChk, true);
        // Here the two checks stay visible and are only unticked, so the player may tick them
        // again afterwards.
        if (st == 2) {
            _soChk->setSelected(false);
            _ynmChk->setSelected(false);
        }
    }
}

TrickOptionValues TrickOptionsComp::getOptionObj() const {
    TrickOptionValues v;
    v.gb = guideType();
    v.st = shotType();
    auto ticked = [](const platform::Check& c) { return c.visible() && c.isSelected() ? 1 : 0; };
    v.pio = ticked(*_poChk);
    v.sio = ticked(*_soChk);
    v.ynm = ticked(*_ynmChk);
    return v;
}

}  // namespace billiard
