/*
 * Builds the trick panel from a named layout and fills it with a trick's title, shots, type name
 * and rule icons. Construction ends in build(), which finds the controls by name, puts the cross
 * pad, the icons and two number inputs into their holders, and leaves the icons and review
 * controls hidden. After that setVo() and setExtraRules() write to different controls and do not
 * depend on each other. A control the layout lacks is passed over, so the same build serves
 * several layouts.
 */
#include "billiard/view/fui/comp/game/TrickGameInfoComp.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/TrickRules.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/FieldText.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {

const char* const kIconHolders[TrickGameInfoComp::ICON_COUNT] = {"grpOp1", "grpOp2", "grpOp3", "grpOp4"};

// Looks the catalogue up on each call, so a panel built before the catalogue exists still gets
// names later; until then the name is empty.
std::string defaultTypeName(int32_t type) {
    auto* rooms = RoomsConfigProxy::proxy();
    return rooms ? rooms->getTrickTypeNameByType(type) : std::string();
}

void setText(platform::Label* l, const std::string& t) {
    if (l) l->setText(t);
}

}  // namespace

TrickGameInfoComp::TrickGameInfoComp(TypeNameFn typeName) : TrickGameInfoComp(LAYOUT, std::move(typeName)) {}

// An empty typeName is replaced here, so setVo() has a function to call. For a derived panel
// build() runs before that panel's own members exist, so it must not rely on them.
TrickGameInfoComp::TrickGameInfoComp(const std::string& layoutName, TypeNameFn typeName)
    : _typeName(typeName ? std::move(typeName) : TypeNameFn(&defaultTypeName)) {
    build(layoutName);
}

// Defined here, where TextBgCont is a complete type: the header only declares it, and destroying
// the unique_ptr boxes needs its full definition.
TrickGameInfoComp::~TrickGameInfoComp() = default;

void TrickGameInfoComp::build(const std::string& layoutName) {
    setName("trickGameInfo");
    auto tree = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(layoutName));
    if (!tree) DebugMediator::error("TrickGameInfoComp: the layout " + layoutName + " could not be built");
    initUiKitComps(tree, "TrickGameInfoComp");
    if (_sprite) addChild(_sprite);

    setText(targetInfoTxt(), S::trickTarget());
    setText(limitInfoTxt(), S::trickLeftShots());
    if (auto* b = retryBt()) b->setLabel(S::btRty());
    if (auto* b = watchReviewBt()) b->setLabel(S::btWatchReview());
    if (auto* b = publishBt()) b->setLabel(S::btPublish());
    if (auto* b = reviewedBt()) b->setLabel(S::btReviewedBt());

    _cross = std::make_shared<AcrossComp>();
    _cross->setName("crossSpr");
    _cross->xStep = CROSS_STEP;
    _cross->yStep = CROSS_STEP;
    _cross->setConfig(true, true);
    if (!common::ScreenUtils::isPad()) {
        // The phone's table is turned a quarter: up and down move along x, left and right along y.
        _cross->setSwapXY(true);
        _cross->setRevX(true);
    }
    if (auto* holder = _comps->getDispCont("grpCross")) holder->addChild(_cross);

    for (int i = 0; i < ICON_COUNT; ++i) {
        _icons[static_cast<size_t>(i)] = std::make_shared<TrickOptionIconComp>(ICON_SCALE, false);
        _icons[static_cast<size_t>(i)]->setVisible(false);
        if (auto* holder = _comps->getDispCont(kIconHolders[i]))
            holder->addChild(_icons[static_cast<size_t>(i)]);
    }

    const double f = FUIUtils::factor();
    auto input = [this, f](const char* holderName, const char* name) {
        auto in = std::make_shared<platform::TextInput>();
        in->setName(name);
        in->setRestrict("0-9");
        // Six digits keep the value at 999999 or below, well inside the int that readInt() gives.
        in->maxChars = 6;
        in->setSize(static_cast<float>(56 * f), static_cast<float>(28 * f));
        in->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
        in->validate();
        if (auto* theme = BaseThemes::instance())
            in->setTextFormat(theme->genFontTextFormat(theme->fontName(), BaseThemes::SIZE_REGULAR_FONT,
                                                       BaseThemes::COLOR_LIGHT_TEXT, "center"));
        auto box = std::make_unique<TextBgCont>(62, 32);
        box->addView(in);
        if (auto* holder = _comps->getDispCont(holderName)) holder->addChild(box->view());
        // The display tree takes only the view, so the box object is kept here to live as long as
        // the panel.
        _inputBoxes.push_back(std::move(box));
        return in;
    };
    _rateVal = input("grpRateVal", "rateVal");
    _rateCount = input("grpRateCount", "rateCount");
    setEditorControlsVisible(false);
}

TrickOptionIconComp* TrickGameInfoComp::opSp(int index) const {
    if (index < 0 || index >= ICON_COUNT) return nullptr;
    return _icons[static_cast<size_t>(index)].get();
}

int TrickGameInfoComp::shownIconCount() const {
    int n = 0;
    for (const auto& icon : _icons)
        if (icon && icon->visible()) ++n;
    return n;
}

void TrickGameInfoComp::setVo(const TrickServerInfoVo& record) {
    setTitle(record.trickTitle);
    setLimitVal(record.shotLimit);
    setText(targetTxt(), _typeName ? _typeName(record.trickType) : std::string());
}

void TrickGameInfoComp::setTitle(const std::string& text) {
    setText(titleTxt(), text);
}

void TrickGameInfoComp::setLimitVal(int value) {
    setText(limitTxt(), std::to_string(value));
}

// The codes are returned whether or not the text parsed, so a caller that must tell "no rules"
// from "unreadable" has to pass ok.
std::vector<std::string> TrickGameInfoComp::ruleCodesOf(const std::string& optionsText, bool* ok) {
    std::string error;
    std::vector<std::string> codes = TrickRules::ruleCodes(optionsText, &error);
    if (ok) *ok = error.empty();
    return codes;
}

// Two codes show icons 0 and 1 and leave 2 and 3 hidden; a fifth code would be dropped. Hiding
// comes first so that the icons of an earlier trick do not remain when the text fails to parse.
void TrickGameInfoComp::setExtraRules(const std::string& optionsText) {
    for (auto& icon : _icons) icon->setVisible(false);
    bool ok = false;
    const auto codes = ruleCodesOf(optionsText, &ok);
    if (!ok) {
        DebugMediator::error("TrickGameInfoComp: the trick options are not a JSON object: " + optionsText);
        return;
    }
    for (size_t i = 0; i < codes.size() && i < _icons.size(); ++i) {
        _icons[i]->setData(codes[i]);
        _icons[i]->setVisible(true);
    }
}

// The flag keeps what was asked for, even if the layout has none of the controls. Each showing
// puts 3 and 10 back into the inputs, over whatever was typed before; hiding leaves their texts
// alone.
void TrickGameInfoComp::setEditorControlsVisible(bool visible) {
    _editorVisible = visible;
    for (const char* name : {"butPublish", "butReviewed", "grpRateVal", "grpRateCount"})
        if (_comps->getDispObj(name)) _comps->setCompVisible(name, visible);
    if (visible) {
        _rateVal->setText("3");
        _rateCount->setText("10");
    }
}

int TrickGameInfoComp::readInt(const std::string& text) {
    return common::wholeNumber<int>(text).value_or(0);
}

}  // namespace billiard
