#pragma once

#include <functional>
#include <memory>

#include "billiard/model/data/client/TrickConfigVo.h"
#include "platform/mvc/Command.h"

namespace billiard {

// "START_EDIT_TRICK" with a TrickConfigVo (or a shared pointer to one): a new trick gets the
// start layout of its type, a saved one its stored or fetched layout, and editing begins.
class StartEditTrickCommand : public platform::mvc::SimpleCommand {
  public:
    struct Services {
        // Installs the standard table's ball and table geometry (the first installation wins).
        std::function<void()> installTableGeometry;
        // Sets the trick game model up from the record, without solution replay.
        std::function<void(const TrickConfigVo&)> setUpTrickGame;
    };
    explicit StartEditTrickCommand(std::shared_ptr<const Services> services = nullptr)
        : _svc(std::move(services)) {}
    void execute(const platform::mvc::Notification& note) override;
    // The record a note carries, or null.
    static std::shared_ptr<TrickConfigVo> recordOf(const platform::mvc::Notification& note);

  private:
    std::shared_ptr<const Services> _svc;
};

}  // namespace billiard
