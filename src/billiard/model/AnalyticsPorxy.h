#pragma once

#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The analytics tracker. No tracker is built yet: screen views and actions go nowhere.
class AnalyticsPorxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AnalyticsPorxy";
    AnalyticsPorxy();
    ~AnalyticsPorxy() override;
    // The one registered (the last one made and still alive), or null.
    static AnalyticsPorxy* proxy();
    // Nothing without a tracker.
    void trackerPage(const std::string& page) { (void)page; }
    void trackerAction(const std::string& action) { (void)action; }
};

}  // namespace billiard
