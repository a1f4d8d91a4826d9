#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace billiard {

class Gpu2DMain;

// What start-up needs of the owner of the GPU stage: once its layers, atlases, theme and 2D
// roots are in place it calls back, and from then on gives the root of the main 2D list, which
// the main mediator takes as its view. A stage that cannot come up says why instead.
class GpuStageOwner {
  public:
    virtual ~GpuStageOwner() = default;
    virtual std::shared_ptr<Gpu2DMain> gpu2dMainRoot() const = 0;
};

struct GpuStageRequest {
    std::any root;                                      // the application's root display container
    std::function<void()> onReady;                      // once, when the stage is complete
    std::function<void(const std::string&)> onFailure;  // once, when it never will be
};

using GpuStageFactory = std::function<std::shared_ptr<GpuStageOwner>(GpuStageRequest)>;

}  // namespace billiard
