#pragma once

#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/configs/TC.h"
#include "common/utils/InstalledList.h"

namespace billiard {

// The texts and settings one game run reads through S, CC, SC and TC. The game's context (the
// app, a test) makes one and it is installed while it lives, so a new one starts from the start
// values; the last made of those alive is the one read. Without any, a process-wide default is
// read.
class ConfigTables : public common::Installed<ConfigTables> {
  public:
    ConfigTables() = default;

    S::Table texts;
    CC::Table cc;
    SC::Table sc;
    TC::Table tc;

  private:
    friend class common::Installed<ConfigTables>;
    explicit ConfigTables(DefaultTag tag) : Installed(tag) {}
};

}  // namespace billiard
