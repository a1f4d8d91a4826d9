/*
 * Keeps one run's device class and builds resource names from it. Each static call goes through
 * table(), which looks up the installed GlobeConfig anew, so values written by the two init calls
 * are seen only while that same object stays the current one. Both calls belong before any name is
 * built: an unset prefix reads as empty text, and an unset postfix adds no name.
 */
#include "common/utils/GlobeConfigUtils.h"

namespace common {

GlobeConfigUtils::Table& GlobeConfigUtils::table() {
    return GlobeConfig::current().table;
}

void GlobeConfigUtils::init(bool, const std::string&, const std::string& viewClassPrefix,
                            const std::string& soundClassPrefix) {
    // Only the display and sound prefixes are read later.
    table().viewClassPrefix = viewClassPrefix;
    table().soundClassPrefix = soundClassPrefix;
}

void GlobeConfigUtils::initMobileSet(bool isPad, double fullScale, int viewBallRadius, double tableScale,
                                     const std::string& postfix,
                                     const std::optional<std::string>& secondPostfix,
                                     const std::string& normalPostfix, double xStart, double yStart,
                                     double otherScale) {
    table().isPad = isPad;
    table().fullScale = fullScale;
    table().viewBallRadius = viewBallRadius;
    table().tableScale = tableScale;
    table().classPostfix = postfix;
    table().secondClassPostfix = secondPostfix;
    table().classPostfixNormal = normalPostfix;
    table().xStart = xStart;
    table().yStart = yStart;
    table().otherScale = otherScale;
}

std::vector<std::string> GlobeConfigUtils::displayClassNames(const std::string& shortName) {
    // With prefix "a.view", short name "Ball" and postfixes "Phone600", "Phone640" and "Phone",
    // the result is a.view.Ball_Phone600, a.view.Ball_Phone640, a.view.Ball_Phone.
    const std::string base = table().viewClassPrefix.value_or("") + "." + shortName + "_";
    std::vector<std::string> names;
    for (const auto* postfix :
         {&table().classPostfix, &table().secondClassPostfix, &table().classPostfixNormal})
        if (*postfix) names.push_back(base + **postfix);
    return names;
}

std::string GlobeConfigUtils::soundClassName(const std::string& soundName) {
    return table().soundClassPrefix.value_or("") + "." + soundName;
}

}  // namespace common
