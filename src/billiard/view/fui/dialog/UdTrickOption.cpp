#include "billiard/view/fui/dialog/UdTrickOption.h"

#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTrickOption::UdTrickOption() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genAnchorLayoutGroup();
    _content->setSize(WIDTH * f, (HEIGHT - 60) * f);
    json op = {{"h", 0}, {"t", 10}};
    _options = std::make_shared<TrickOptionsComp>(false);
    _options->setLayoutData(FUIUtils::genAnchorLayoutOtherDataByObj(&op));
    _content->addChild(_options);
    setContent(_content);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

}  // namespace billiard
