#pragma once

#include "billiard/view/dialog/ShopDialogMediator.h"

namespace billiard {

// Lets DialogUtils open the shop and its price list (once at start-up).
class ShopDialogs {
  public:
    static void wire(ShopDialogMediator::Env env = {});
};

}  // namespace billiard
