#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The player's recorded reviews. Reviews are not built yet: the proxy keeps the review settings of
// both configurations.
class ReviewMyRecordProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ReviewMyRecordProxy";
    ReviewMyRecordProxy();
    ~ReviewMyRecordProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ReviewMyRecordProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }

  private:
    KeptSections _sections;
};

}  // namespace billiard
