#pragma once

namespace billiard {

// Gives the shared utilities below the game what they need of the client's settings (CC, SC),
// which they may not include: the device classification reads the edition's OS code and stores
// the stage size, pad flag and device type it finds. The facade installs these when it is made;
// installing again replaces them with the same.
class CommonUtilsHooks {
  public:
    static void install();
};

}  // namespace billiard
