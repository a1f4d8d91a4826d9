#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The turning wait indicator; it turns only while visible and on a stage. Spinners are pooled.
class WaitComp : public platform::LayoutGroup {
  public:
    explicit WaitComp(const nlohmann::json* props = nullptr);
    static std::shared_ptr<WaitComp> getWaitMc(const nlohmann::json* props = nullptr);
    static void release(const std::shared_ptr<WaitComp>& spinner);
    static size_t freeCount();
    platform::Image* picture() const { return _img.get(); }

  private:
    std::shared_ptr<platform::Image> _img;
    bool _released = false;
};

}  // namespace billiard
