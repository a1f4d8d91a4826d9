/*
 * Wraps a ready-made layout as a player panel. The constructor loads it, looks up the children by
 * name and keeps raw pointers to them; the other methods mostly toggle visibility or set text
 * through those pointers, testing each for null. Construction ends in reset(), so a caller starts
 * from a bare panel and shows the parts it wants.
 */
#include "billiard/view/fui/comp/dialog/UserInfoDialog.h"

#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Touch.h"

namespace billiard {

using common::FUIUtils;

UserInfoDialog::UserInfoDialog(std::function<void(const std::string&)> logError)
    : _logError(std::move(logError)) {
    setName("userInfoDialog");
    // The cast gives null both for a missing sprite and for one that is not a container. The early
    // return then leaves every child pointer null, and the methods do nothing.
    _sprite = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(LAYOUT));
    if (!_sprite) {
        error(std::string("UserInfoDialog: the layout ") + LAYOUT + " was refused, the panel stays empty");
        return;
    }
    addChild(_sprite);
    _comps = FUIUtils::getUiKitComps(_sprite);
    _photo = _comps->getDispCont("grpUserPhoto");
    _crown = _comps->getDispObj("grpCrown");
    _win = _comps->getDispObj("imgZhangWin0000");
    _lost = _comps->getDispObj("imgZhangLost0000");
    _coin = _comps->getDispObj("grpCoin");
    _lvl = _comps->getDispObj("grpUserLvl");
    _nameLab = _comps->getLab("labUsername");
    _lvlLab = _comps->getLab("labUserLvl");
    _coinLab = _comps->getLab("labCoin");
    for (auto* stamp : {_win, _lost})
        if (stamp) stamp->setTouchable(false);

    // The default picture sits under the photo; both are 50 x 50 in the picture's own units.
    if (auto* def = _comps->getDispCont("grpDefPic")) {
        auto img = common::ImagePool::getImageByTextureName("imgPicDefault0000");
        // One factor serves both axes: a texture 100 wide gets scale 0.5 to reach 50 units.
        if (img->texture()) img->setScale(PICTURE / img->texture()->width());
        def->addChild(img);
    }
    auto* pic = _comps->getDispCont("grpUserPic");
    auto mask = common::ImagePool::getImageByTextureName("imgPicMask0000");
    if (pic && mask->texture()) {
        mask->setScale(PICTURE / mask->texture()->width());
        pic->setMask(mask);
    } else {
        error("UserInfoDialog.init()");  // the picture shows unmasked
    }
    addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) { onTouch(e); });
    reset();
}

UserInfoDialog::~UserInfoDialog() = default;

void UserInfoDialog::error(const std::string& line) const {
    if (_logError) {
        _logError(line);
    } else {
        common::FuiTrace::trace(line);
    }
}

// Without a handler the touch is not examined at all, and the null tests come before the click
// check, which dereferences both pointers.
void UserInfoDialog::onTouch(platform::DisplayEvent& e) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
    if (!_onTap || !touch || !_sprite || !common::Gpu2DUtils::checkMouseClick(*touch, _sprite.get())) return;
    _onTap();
}

// Texts, photo and name stay as they are.
void UserInfoDialog::reset() {
    for (auto* part : {_coin, _lvl, _crown, _win, _lost})
        if (part) part->setVisible(false);
}

// Does not hide the loss stamp, and showLost() does not hide this one or the crown; a panel reused
// for another result needs reset() first.
void UserInfoDialog::showWin() {
    if (_win) _win->setVisible(true);
    if (_crown) _crown->setVisible(true);
}

void UserInfoDialog::showLost() {
    if (_lost) _lost->setVisible(true);
}

void UserInfoDialog::showCoinVal() {
    if (_coin) _coin->setVisible(true);
    centreCoin();
}

void UserInfoDialog::setCoinVal(const std::string& text) {
    if (_coinLab) _coinLab->setText(text);
    // A new text can change the group's width, so it is centred again here as well as in
    // showCoinVal(); the two may be called in either order.
    centreCoin();
}

void UserInfoDialog::centreCoin() {
    auto* group = dynamic_cast<platform::UIControl*>(_coin);
    if (!group) return;
    // Validated first so that width() reflects the current text. At factor 2 the panel is 370
    // wide, so a group of 120 goes to x = 125.
    group->validate();
    const float panel = WIDTH * static_cast<float>(FUIUtils::factor());
    group->setX((panel - group->width()) / 2);
}

void UserInfoDialog::showLvl() {
    if (_lvl) _lvl->setVisible(true);
}

void UserInfoDialog::hideUserLvl() {
    if (_lvl) _lvl->setVisible(false);
}

void UserInfoDialog::removeItem(const std::string& name) {
    if (!_comps) return;
    platform::DisplayObject* item = _comps->getDispObj(name);
    if (!item) return;
    item->removeFromParent();
    // Clearing the cached pointers makes later calls such as showWin() skip the detached child.
    for (platform::DisplayObject** part : {&_crown, &_win, &_lost, &_coin, &_lvl})
        if (*part == item) *part = nullptr;
    if (item == _photo) _photo = nullptr;
    if (item == _nameLab) _nameLab = nullptr;
    if (item == _lvlLab) _lvlLab = nullptr;
    if (item == _coinLab) _coinLab = nullptr;
}

// A null label is ignored, so this cannot bring the layout's label back. That label is hidden, not
// removed, and its position serves each later replacement too.
void UserInfoDialog::setUsernameLab(std::shared_ptr<platform::Label> label) {
    if (!_sprite || !label) return;
    if (_nameLab) {
        label->setPosition(_nameLab->x(), _nameLab->y());
        _nameLab->setVisible(false);
    }
    if (_nameSubstitute) _nameSubstitute->removeFromParent();
    _nameSubstitute = std::move(label);
    _sprite->addChild(_nameSubstitute);
}

// The substitute wins once set, so a pointer fetched before a replacement no longer refers to the
// label on show.
platform::Label* UserInfoDialog::usernameLab() {
    return _nameSubstitute ? _nameSubstitute.get() : _nameLab;
}

bool UserInfoDialog::winShown() const {
    return _win && _win->visible();
}
bool UserInfoDialog::lostShown() const {
    return _lost && _lost->visible();
}
bool UserInfoDialog::crownShown() const {
    return _crown && _crown->visible();
}
bool UserInfoDialog::coinValShown() const {
    return _coin && _coin->visible();
}
bool UserInfoDialog::lvlShown() const {
    return _lvl && _lvl->visible();
}
std::string UserInfoDialog::coinValText() const {
    return _coinLab ? _coinLab->text() : std::string();
}

}  // namespace billiard
