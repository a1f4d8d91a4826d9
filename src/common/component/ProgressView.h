#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"

namespace common {

// Drives a bar clip: "proSp" grows over the full length of "bg"; "numberTxt" shows "<n> %".
class ProgressView {
  public:
    // Null, with "ProgressView Error Missing proSp" (or "... bgSp") in *error, for a clip that
    // lacks a part.
    static std::unique_ptr<ProgressView> create(const platform::DisplayContainerPtr& clip, bool withNumber,
                                                std::string* error = nullptr);
    // Capped at 100.
    void setPercent(uint32_t percent);
    uint32_t value() const { return _value; }
    const platform::DisplayContainerPtr& view() const { return _clip; }
    float fullLength() const { return _full; }

  private:
    ProgressView() = default;
    platform::DisplayContainerPtr _clip;
    platform::DisplayObject* _bar = nullptr;
    platform::TextField* _number = nullptr;
    float _full = 0;
    uint32_t _value = 0;
};

}  // namespace common
