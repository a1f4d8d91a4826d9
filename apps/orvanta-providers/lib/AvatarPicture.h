#pragma once

#include <optional>
#include <string>

#include "TestUsers.h"

namespace httplib {
struct Response;
}

namespace providers {

// The test users' profile pictures: a 100 x 100 PNG, a head and shoulders on the user's colour.
class AvatarPicture {
  public:
    static constexpr int kSide = 100;
    // The PNG bytes; empty when the encoder failed.
    static std::string png(unsigned rgb);
    // Answers a site's picture request: the user's picture, cached for an hour, or a "Not here"
    // page without a user (or a picture).
    static void serve(httplib::Response& res, const std::optional<TestUser>& user);
};

}  // namespace providers
