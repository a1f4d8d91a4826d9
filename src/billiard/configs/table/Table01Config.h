#pragma once

#include "billiard/configs/table/TableConfigBase.h"

namespace billiard {

// The standard 8-ball table.
class Table01Config : public TableConfigBase {
  public:
    Table01Config();
};

}  // namespace billiard
