#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The own aim-tool counts: the first-run grant, the device copy in the common store, and the
// use and give-back of a tool during a game.
class AimToolsProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AimToolsProxy";
    static constexpr const char* KEY_AIM_TOOLS = "_CN_AIM_TOOLS";
    static constexpr const char* KEY_USE_COUNT = "USE_AIM_TOOLS_COUNT";

    AimToolsProxy();
    ~AimToolsProxy() override;
    static AimToolsProxy* proxy() { return _proxy; }

    // "golden,silver,bronze"; a missing or non-numeric item gives 0.
    void initAimTools(const std::string& text);
    const std::array<int, 3>& initAimToolsConfig() const { return _initAimToolsConfig; }
    std::vector<int> getLocalAimTools();
    void saveLocalAimTools(const std::vector<int>& list);
    void saveUseAimTool(int type, bool isUsed);
    void saveAddAimTool(int type, int count);
    int getAimToolsCountByType(int type) const;

  private:
    void storeCounts();
    static AimToolsProxy* _proxy;
    std::array<int, 3> _initAimToolsConfig{0, 0, 0};
};

}  // namespace billiard
