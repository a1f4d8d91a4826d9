/*
 * Builds the options view: DialogFit makes the anchored content, the options panel is hung 10
 * below its top, and the filled content is then fitted into the dialog.
 */
#include "billiard/view/fui/dialog/UdTrickOption.h"

#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTrickOption::UdTrickOption() {
    _content = DialogFit::anchoredContent(*this, WIDTH, HEIGHT);
    json op = {{"h", 0}, {"t", 10}};
    _options = std::make_shared<TrickOptionsComp>(false);
    _options->setLayoutData(FUIUtils::genAnchorLayoutOtherDataByObj(&op));
    _content->addChild(_options);
    DialogFit::setFittedContent(*this, _content, WIDTH, HEIGHT);
}

}  // namespace billiard
