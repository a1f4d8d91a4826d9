#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The normal and daily task chains. Task progress is not built yet: the proxy keeps the task tables
// of the configuration and has no current task.
class TaskProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "TaskProxy";
    TaskProxy();
    ~TaskProxy() override;
    // The one registered (the last one made and still alive), or null.
    static TaskProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    // Restores the stored task state; with no task chains built there is none to restore.
    void initLocalTaskData() {}

  private:
    KeptSections _sections;
};

}  // namespace billiard
