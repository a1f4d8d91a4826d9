#pragma once

#include "platform/display/DisplayContainer.h"
#include "platform/mvc/Mediator.h"

namespace billiard {

// A scene: registered with the facade only while current; ready() on entry (after
// registration, before its view is attached), clear() on exit (before it is unregistered).
class ISceneMediator : public platform::mvc::Mediator {
  public:
    using platform::mvc::Mediator::Mediator;
    virtual void ready() = 0;
    virtual void clear() = 0;
    virtual platform::DisplayContainerPtr view() const = 0;
    virtual bool isGameScene() const = 0;
};

}  // namespace billiard
