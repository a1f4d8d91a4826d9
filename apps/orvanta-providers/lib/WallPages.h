#pragma once

#include <string>
#include <vector>

#include "WallState.h"

namespace providers {

// The offer list both walls show: one form per offer (done ones marked), and a close link.
class WallPages {
  public:
    struct Form {
        std::string action;                                       // where an offer's form posts
        std::vector<std::pair<std::string, std::string>> hidden;  // fields every form carries
        std::string closeAddress;                                 // the close link
    };
    static std::string offerList(const std::string& title, const std::vector<WallState::Completion>& done,
                                 const Form& form, const std::string& notice);
};

}  // namespace providers
