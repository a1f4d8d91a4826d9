#pragma once

#include <string>

namespace providers {

// The test users' profile pictures: a 100 x 100 PNG, a head and shoulders on the user's colour.
class AvatarPicture {
  public:
    static constexpr int kSide = 100;
    // The PNG bytes; empty when the encoder failed.
    static std::string png(unsigned rgb);
};

}  // namespace providers
