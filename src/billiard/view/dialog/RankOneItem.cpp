/*
 * Builds one leaderboard row once and refills it for each entry it has to show. The constructor
 * lays out the labels and the picture stack, and setData then changes texts, colours and picture
 * without rebuilding anything. The parts inside are not touchable, so that taps land on the row
 * itself, where the list dialog listens.
 */
#include "billiard/view/dialog/RankOneItem.h"

#include "billiard/model/RankDatasProxy.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"
#include "platform/ui/Theme.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

RankOneItem::RankOneItem() {
    // Sizes and positions set directly are multiplied by this factor, while the layout records for
    // genLabel are given in plain design units.
    const float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genAnchorLayoutGroup();
    _view->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    // A clear backing so a tap anywhere on the row hits it.
    auto hit =
        std::make_shared<platform::Quad>(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    hit->setAlpha(0);
    _view->addChild(hit);
    // The right anchor is 448 - 56 = 392, so the place number ends 56 units from the left edge, 10
    // before the picture at 66.
    json p = {{"r", WIDTH - 56}, {"v", 0}};
    _place = FUIUtils::genLabel(&p, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    _view->addChild(_place);

    _picHolder = std::make_shared<platform::Sprite>();
    const float side = static_cast<float>(PICTURE) * f;
    _picHolder->setPosition(66 * f, static_cast<float>((HEIGHT - PICTURE) / 2) * f);
    auto def = common::ImagePool::getImageByTextureName("imgPicDefault0000");
    // The scale comes from the real texture width, so an image of any resolution ends up as wide
    // as the picture area. Without a texture there is no width to divide by.
    if (def->texture()) def->setScale(side / def->texture()->width());
    _picHolder->addChild(def);
    // The user's picture goes into its own container above the default image, so clearing it
    // uncovers the default again.
    _pic = std::make_shared<platform::Sprite>();
    _picHolder->addChild(_pic);
    auto mask = common::ImagePool::getImageByTextureName("imgPicMask0000");
    if (mask->texture()) {
        mask->setScale(side / mask->texture()->width());
        _picHolder->setMask(mask);
    }
    _picHolder->setTouchable(false);
    _view->addChild(_picHolder);

    // The name starts at 66 + 32 + 10 = 108 and is 448 - 108 - 130 = 210 wide, which leaves the
    // last 130 units for the value.
    json n = {{"l", 66 + PICTURE + 10}, {"v", 0}, {"wi", WIDTH - 66 - PICTURE - 10 - 130}};
    _name = FUIUtils::genLabel(&n, std::string(StyleNames::LABEL_REGULAR_LEFT));
    _view->addChild(_name);
    json v = {{"r", 12}, {"v", 0}};
    _val = FUIUtils::genLabel(&v, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    _view->addChild(_val);
    for (auto* l : {_place.get(), _name.get(), _val.get()}) l->setTouchable(false);
    _view->setTouchable(true);
}

void RankOneItem::style(platform::Label& label, const char* styleName) {
    // Rows are refilled on every page, so the theme is applied again only when the style really
    // changes.
    if (label.styleName() == styleName) return;
    label.setStyleName(styleName);
    if (auto* t = platform::Theme::current()) t->apply(label);
    label.invalidate();
}

void RankOneItem::setData(int32_t rankType, const RankItemVoPtr& row, const std::string& ownUserId,
                          const ShowImg& showImg) {
    _row = row;
    // A null row is stored but leaves the widgets and the own flag untouched; the owner is
    // expected to hide the view instead.
    if (!row) return;
    // An empty own id matches no row, so without a known player nothing is marked as own.
    _own = !ownUserId.empty() && row->userId == ownUserId;
    style(*_place, _own ? StyleNames::LABEL_RED_REGULAR_RIGHT : StyleNames::LABEL_REGULAR_RIGHT);
    style(*_val, _own ? StyleNames::LABEL_RED_REGULAR_RIGHT : StyleNames::LABEL_REGULAR_RIGHT);
    style(*_name, _own ? StyleNames::LABEL_RED_REGULAR_LEFT : StyleNames::LABEL_REGULAR_LEFT);
    _place->setText(std::to_string(row->rankNo));
    _name->setText(UserInfoHelper::profileName(row->username));
    _val->setText(RankDatasProxy::getRankVal(rankType, row->rankVal));
    // The pictures this row showed go with their textures before the next is asked for.
    FUIUtils::disposeDisplayObjectContainer(_pic.get());
    _pic->removeChildren();
    if (showImg) showImg(row->userId, row->imgUrl.value_or(""), *_pic);
}

}  // namespace billiard
