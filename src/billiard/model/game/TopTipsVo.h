#pragma once

#include <any>
#include <string>

namespace billiard {

// Body of "SHOW_TOP_TIPS": the notice text; the action fields travel along unused.
struct TopTipsVo {
    TopTipsVo() = default;
    explicit TopTipsVo(std::string tips, std::string note = {}, std::any param = {})
        : tipsTxt(std::move(tips)), actionNote(std::move(note)), actionParam(std::move(param)) {}
    std::string tipsTxt;
    std::string actionNote;
    std::any actionParam;
};

}  // namespace billiard
