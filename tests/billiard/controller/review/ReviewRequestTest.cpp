/*
 * Runs request texts through ReviewRequest::parse and checks the ids it reads, the lines it logs
 * and the text it writes back. A text is an id, optionally followed by a comma and a clip id. A
 * fault in the id refuses the request, while a fault after the comma drops the clip and leaves the
 * review to be shown whole. The log sink is an optional callback, so each test gathers lines in
 * its own vector.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "billiard/controller/review/ReviewRequest.h"

using namespace billiard;

namespace {

struct Case {
    const char* text;
    std::optional<uint32_t> id;    // none: refused
    std::optional<uint32_t> clip;  // none: the whole review
    bool logged;
};

}  // namespace

TEST(ReviewRequest, ReadsOnlyPositiveDecimalIdsAndFallsBackToTheWholeReview) {
    const std::vector<Case> cases = {
        {"57", 57, {}, false},
        {"57,10300103", 57, 10300103, false},
        {"1,1", 1, 1, false},
        {"4294967295", 4294967295u, {}, false},
        // a bad clip part keeps the review
        {"57,", 57, {}, true},
        {"57,0", 57, {}, true},
        {"57,-3", 57, {}, true},
        {"57,abc", 57, {}, true},
        {"57,1,2", 57, {}, true},
        {"57, 3", 57, {}, true},
        {"57,4294967296", 57, {}, true},
        // no review id: refused
        {"", {}, {}, true},
        {"0", {}, {}, true},
        {"-57", {}, {}, true},
        {"+57", {}, {}, true},
        {" 57", {}, {}, true},
        {"57 ", {}, {}, true},
        {"5a7", {}, {}, true},
        {"0x39", {}, {}, true},
        {"4294967296", {}, {}, true},
        {"99999999999999999999", {}, {}, true},
        {",5", {}, {}, true},
        {"1e3", {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> log;
        auto r = ReviewRequest::parse(c.text, [&](const std::string& l) { log.push_back(l); });
        // The fatal check also guards the dereference of c.id below: once both sides agree and r
        // holds a value, c.id holds one too.
        ASSERT_EQ(r.has_value(), c.id.has_value());
        EXPECT_EQ(!log.empty(), c.logged);
        if (!r) continue;
        EXPECT_EQ(r->reviewId, *c.id);
        EXPECT_EQ(r->clipId, c.clip);
    }
}

TEST(ReviewRequest, RefusesLongOrBinaryTextsAndLogsOnlyAPrintableHead) {
    std::vector<std::string> log;
    const std::string huge = "7" + std::string(1 << 20, '1');
    EXPECT_FALSE(ReviewRequest::parse(huge, [&](const std::string& l) { log.push_back(l); }));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_LT(log[0].size(), 200u) << "a forged request must not flood the log";

    log.clear();
    // The explicit length of 9 keeps the bytes after the NUL. Built from the bare literal, the
    // string would stop at "12", which is a valid id.
    const std::string binary = std::string("12\0\n\x1b[31m", 9);
    EXPECT_FALSE(ReviewRequest::parse(binary, [&](const std::string& l) { log.push_back(l); }));
    ASSERT_EQ(log.size(), 1u);
    for (char c : log[0]) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(c);
    // Without a log sink the fault is still refused, silently.
    EXPECT_FALSE(ReviewRequest::parse("abc"));
}

TEST(ReviewRequest, WritesTheTextItReads) {
    for (const char* text : {"57", "57,10300103", "3,1"}) {
        auto r = ReviewRequest::parse(text);
        ASSERT_TRUE(r) << text;
        EXPECT_EQ(r->text(), text);
    }
}
