#pragma once

#include <optional>
#include <string>

namespace billiard {

// A published social feed post (alias "zdv.billards.vo.FeedVo").
struct ServerFeedVo {
    static constexpr const char* ALIAS = "zdv.billards.vo.FeedVo";
    std::string id;      // the feed's configuration id
    std::string postId;  // the social network's post id
    std::optional<double> postDate;
};

}  // namespace billiard
