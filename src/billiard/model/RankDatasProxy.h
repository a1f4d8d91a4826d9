#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The leaderboards. Leaderboards are not built yet: the proxy keeps the configured depth.
class RankDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "RankDatasProxy";
    RankDatasProxy();
    ~RankDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static RankDatasProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    void setMAX_RANK_LIMIT(int32_t value) { _maxRankLimit = value; }
    int32_t maxRankLimit() const { return _maxRankLimit; }

  private:
    KeptSections _sections;
    int32_t _maxRankLimit = 0;
};

}  // namespace billiard
