#pragma once

#include <optional>
#include <string>
#include <vector>

namespace common {

// The device class from the device table, set once at start and read for the run.
class GlobeConfigUtils {
  public:
    static void init(bool isPcVer, const std::string& projPrefix, const std::string& viewClassPrefix,
                     const std::string& soundClassPrefix);
    static void initMobileSet(bool isPad, double fullScale, int viewBallRadius, double tableScale,
                              const std::string& postfix, const std::optional<std::string>& secondPostfix,
                              const std::string& normalPostfix, double xStart, double yStart,
                              double otherScale);
    static void setViewBallRadius(int value) { _viewBallRadius = value; }
    static void setBallShowScale(double value) { _ballShowScale = value; }

    static bool isPad() { return _isPad; }
    static double fullScale() { return _fullScale; }
    static int viewBallRadius() { return _viewBallRadius; }
    static double tableScale() { return _tableScale; }
    static double otherScale() { return _otherScale; }
    static const std::optional<std::string>& classPostfix() { return _classPostfix; }
    static const std::optional<std::string>& secondClassPostfix() { return _secondClassPostfix; }
    static const std::optional<std::string>& classPostfixNormal() { return _classPostfixNormal; }
    static double xStart() { return _xStart; }
    static double yStart() { return _yStart; }
    static const std::optional<std::string>& viewClassPrefix() { return _viewClassPrefix; }
    static const std::optional<std::string>& soundClassPrefix() { return _soundClassPrefix; }
    static double ballShowScale() { return _ballShowScale; }

    // Qualified display-class names to try for a short name, in order: "<view>.<name>_" with
    // classPostfix, then secondClassPostfix when there is one, then "Pad" or "Phone".
    static std::vector<std::string> displayClassNames(const std::string& shortName);
    // "<sound>.<name>".
    static std::string soundClassName(const std::string& soundName);

    static void resetForTests();

  private:
    static inline bool _isPad = false;
    static inline double _fullScale = 1;
    static inline int _viewBallRadius = 12;
    static inline double _tableScale = 1;
    static inline double _otherScale = 1;
    static inline std::optional<std::string> _classPostfix;
    static inline std::optional<std::string> _secondClassPostfix;
    static inline std::optional<std::string> _classPostfixNormal;
    static inline double _xStart = 0;
    static inline double _yStart = 0;
    static inline std::optional<std::string> _viewClassPrefix;
    static inline std::optional<std::string> _soundClassPrefix;
    static inline double _ballShowScale = 1;
};

}  // namespace common
