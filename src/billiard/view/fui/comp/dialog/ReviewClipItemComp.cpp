/*
 * Puts a radio button on a text background, 10 units from the left and centred vertically, and
 * exposes the background's view as the row.
 */
#include "billiard/view/fui/comp/dialog/ReviewClipItemComp.h"

#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

ReviewClipItemComp::ReviewClipItemComp() {
    _bg = std::make_unique<TextBgCont>(WIDTH, HEIGHT);
    _item = std::make_shared<platform::Radio>();
    json p = {{"l", 10}, {"v", 0}};
    FUIUtils::setProperties(_item.get(), &p);
    _bg->addView(_item);
}

// Defined here because the header only declares TextBgCont, and the unique_ptr needs the full type
// to delete it.
ReviewClipItemComp::~ReviewClipItemComp() = default;

const std::shared_ptr<platform::LayoutGroup>& ReviewClipItemComp::view() const {
    return _bg->view();
}

}  // namespace billiard
