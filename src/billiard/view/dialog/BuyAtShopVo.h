#pragma once

#include <string>
#include <vector>

namespace billiard {

// A purchase request: the currency, the product and the aim tools the running game used.
struct BuyAtShopVo {
    int moneyType = 0;
    std::string productId;
    std::vector<int> usedAimTools;
};

}  // namespace billiard
