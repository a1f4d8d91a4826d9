#include "common/utils/GlobeConfigUtils.h"

namespace common {

void GlobeConfigUtils::init(bool, const std::string&, const std::string& viewClassPrefix,
                            const std::string& soundClassPrefix) {
    // Only the display and sound prefixes are read later.
    _viewClassPrefix = viewClassPrefix;
    _soundClassPrefix = soundClassPrefix;
}

void GlobeConfigUtils::initMobileSet(bool isPad, double fullScale, int viewBallRadius, double tableScale,
                                     const std::string& postfix,
                                     const std::optional<std::string>& secondPostfix,
                                     const std::string& normalPostfix, double xStart, double yStart,
                                     double otherScale) {
    _isPad = isPad;
    _fullScale = fullScale;
    _viewBallRadius = viewBallRadius;
    _tableScale = tableScale;
    _classPostfix = postfix;
    _secondClassPostfix = secondPostfix;
    _classPostfixNormal = normalPostfix;
    _xStart = xStart;
    _yStart = yStart;
    _otherScale = otherScale;
}

std::vector<std::string> GlobeConfigUtils::displayClassNames(const std::string& shortName) {
    const std::string base = _viewClassPrefix.value_or("") + "." + shortName + "_";
    std::vector<std::string> names;
    for (const auto* postfix : {&_classPostfix, &_secondClassPostfix, &_classPostfixNormal})
        if (*postfix) names.push_back(base + **postfix);
    return names;
}

std::string GlobeConfigUtils::soundClassName(const std::string& soundName) {
    return _soundClassPrefix.value_or("") + "." + soundName;
}

void GlobeConfigUtils::resetForTests() {
    _isPad = false;
    _fullScale = 1;
    _viewBallRadius = 12;
    _tableScale = 1;
    _otherScale = 1;
    _classPostfix.reset();
    _secondClassPostfix.reset();
    _classPostfixNormal.reset();
    _xStart = _yStart = 0;
    _viewClassPrefix.reset();
    _soundClassPrefix.reset();
    _ballShowScale = 1;
}

}  // namespace common
