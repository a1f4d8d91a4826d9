#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "billiard/model/KeptSections.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The cue inventory. The shop and owned cues are not built yet: the player has the default cue
// "cue0" only, with the settings the configuration gives it, and no cue records wait to be sent.
class CueDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "CueDatasProxy";
    static constexpr const char* DEFAULT_CUE_ID = "cue0";
    // The default cue's settings (the configuration's cuesConfig/cue0).
    struct Cue {
        std::string productId = DEFAULT_CUE_ID;
        int32_t type = 0;
        int32_t gLen = 0;
        int32_t tLen = 0;
        int32_t aim = 0;
        int32_t spin = 0;
        int32_t power = 0;
        int32_t charge = 0;
    };
    CueDatasProxy();
    ~CueDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static CueDatasProxy* proxy();

    void setDefaultCueVo(const std::vector<pugi::xml_node>& cue0);
    const Cue& defaultCue() const { return _default; }
    std::string selectedId() const { return DEFAULT_CUE_ID; }
    std::vector<SyncDatasVoPtr> getSyncDatas(bool withCurrUsed = true) const {
        (void)withCurrUsed;
        return {};
    }
    KeptSections& sections() { return _sections; }

  private:
    Cue _default;
    KeptSections _sections;
};

}  // namespace billiard
