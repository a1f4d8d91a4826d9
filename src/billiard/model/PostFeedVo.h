#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace billiard {

// One configured social feed post. The configuration model keeps one shared record per feed;
// senders write name and description into it before each post.
struct PostFeedVo {
    std::string id;
    std::string picUrl;
    std::string link;
    std::string wblink;
    std::string actions;
    int32_t addDiamonds = 0;
    std::optional<std::string> nameOrigion;
    std::optional<std::string> descriptionOrigion;
    std::optional<std::string> caption;
    std::string name;
    std::string description;
};

}  // namespace billiard
