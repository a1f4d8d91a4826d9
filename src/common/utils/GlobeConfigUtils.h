#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/utils/InstalledList.h"

namespace common {

// The device class from the device table, set once at start and read for the run.
class GlobeConfigUtils {
  public:
    // What a run sets; one per GlobeConfig, read from the installed one.
    struct Table {
        bool isPad = false;
        double fullScale = 1;
        int viewBallRadius = 12;
        double tableScale = 1;
        double otherScale = 1;
        std::optional<std::string> classPostfix;
        std::optional<std::string> secondClassPostfix;
        std::optional<std::string> classPostfixNormal;
        double xStart = 0;
        double yStart = 0;
        std::optional<std::string> viewClassPrefix;
        std::optional<std::string> soundClassPrefix;
        double ballShowScale = 1;
    };

    static void init(bool isPcVer, const std::string& projPrefix, const std::string& viewClassPrefix,
                     const std::string& soundClassPrefix);
    static void initMobileSet(bool isPad, double fullScale, int viewBallRadius, double tableScale,
                              const std::string& postfix, const std::optional<std::string>& secondPostfix,
                              const std::string& normalPostfix, double xStart, double yStart,
                              double otherScale);
    static void setViewBallRadius(int value) { table().viewBallRadius = value; }
    static void setBallShowScale(double value) { table().ballShowScale = value; }

    static bool isPad() { return table().isPad; }
    static double fullScale() { return table().fullScale; }
    static int viewBallRadius() { return table().viewBallRadius; }
    static double tableScale() { return table().tableScale; }
    static double otherScale() { return table().otherScale; }
    static const std::optional<std::string>& classPostfix() { return table().classPostfix; }
    static const std::optional<std::string>& secondClassPostfix() { return table().secondClassPostfix; }
    static const std::optional<std::string>& classPostfixNormal() { return table().classPostfixNormal; }
    static double xStart() { return table().xStart; }
    static double yStart() { return table().yStart; }
    static const std::optional<std::string>& viewClassPrefix() { return table().viewClassPrefix; }
    static const std::optional<std::string>& soundClassPrefix() { return table().soundClassPrefix; }
    static double ballShowScale() { return table().ballShowScale; }

    // Qualified display-class names to try for a short name, in order: "<view>.<name>_" with
    // classPostfix, then secondClassPostfix when there is one, then "Pad" or "Phone".
    static std::vector<std::string> displayClassNames(const std::string& shortName);
    // "<sound>.<name>".
    static std::string soundClassName(const std::string& soundName);

  private:
    static Table& table();
};

// One run's device class: the game's context (the app, a test) makes one and GlobeConfigUtils reads
// it while it lives, so a new one starts from the start values; the last made of those alive is
// read. Without any, a process-wide default is read.
class GlobeConfig : public Installed<GlobeConfig> {
  public:
    GlobeConfig() = default;

    GlobeConfigUtils::Table table;

  private:
    friend class Installed<GlobeConfig>;
    explicit GlobeConfig(DefaultTag tag) : Installed(tag) {}
};

}  // namespace common
