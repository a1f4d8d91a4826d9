/*
 * Checks the plain rules that decide which buttons a replay shows, what its requests carry and how
 * its texts are put together. Each test builds its input by hand and compares returned values,
 * with no scene or dialog involved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "billiard/configs/S.h"
#include "billiard/view/dialog/ReviewViewRules.h"

using namespace billiard;

namespace {

// The review id is fixed at 57, which is why each expected request body begins with it. The
// defaults describe a review owned by "u7" with no clip and no source.
ReviewWatchInfo info(int32_t reviewType, uint32_t recordType, uint32_t clipType, int32_t clipId = 0,
                     const std::string& owner = "u7", int32_t sourceId = 0) {
    ReviewWatchInfo i;
    i.id = 57;
    i.sourceId = sourceId;
    i.userId = owner;
    i.reviewType = reviewType;
    i.recordType = recordType;
    i.clipType = clipType;
    i.clipId = clipId;
    return i;
}

}  // namespace

// What the replay scene and the review-over dialog show, for the cases a replay can be in.
TEST(ReviewViewRules, ControlsAndBodiesFollowTheReviewAndTheClip) {
    struct Case {
        const char* what;
        ReviewWatchInfo info;
        bool gotoShown, origionShown, ownLink;
        const char* body;
    };
    const std::vector<Case> cases = {
        {"own recorded whole game", info(1, 1, 101), true, false, false, "57"},
        {"clip of own recorded game", info(1, 1, 103, 10300103), true, false, false, "57,10300103"},
        {"own shared whole game", info(2, 1, 101, 0, "u7", 40), true, false, true, "57"},
        {"clip of own shared whole game", info(2, 1, 102, 10200102, "u7", 40), true, true, true,
         "57,10200102"},
        {"own shared clip", info(2, 2, 103, 1, "u7", 40), false, true, true, "57"},
        {"someone's shared clip", info(2, 2, 103, 1, "u9", 40), false, false, true, "57"},
        {"clip of someone's shared game", info(2, 1, 103, 10300104, "u9", 40), true, false, true,
         "57,10300104"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReviewViewRules::gotoVisible(c.info), c.gotoShown);
        // The viewer is "u7" throughout, so the rows owned by "u9" test that a stranger gets no
        // such button.
        EXPECT_EQ(ReviewViewRules::watchOrigionVisible(c.info, "u7"), c.origionShown);
        EXPECT_EQ(ReviewViewRules::hasOwnLink(c.info), c.ownLink);
        EXPECT_EQ(ReviewViewRules::requestBody(c.info), c.body);
    }
    // Without an own user id nobody owns the review.
    EXPECT_FALSE(ReviewViewRules::watchOrigionVisible(info(2, 2, 103, 1, ""), ""));
}

TEST(ReviewViewRules, WatchWholeGameAsksForTheSourceReview) {
    EXPECT_EQ(ReviewViewRules::origionBody(info(2, 2, 103, 1, "u7", 40)), "40");
    // A source id of 0 means there is no source, so no body is given at all, not the text "0".
    EXPECT_EQ(ReviewViewRules::origionBody(info(2, 2, 103, 1, "u7", 0)), std::nullopt);
}

TEST(ReviewViewRules, StrokesLeftKeepTheirWidthBelowTen) {
    const std::string head = S::trickLeftShots() + ": ";
    struct Case {
        long long n;
        // One-digit numbers get a trailing blank to fill two characters; 250 keeps its three.
        const char* tail;
    } cases[] = {{9, "9 "}, {10, "10"}, {0, "0 "}, {1, "1 "}, {250, "250"}};
    for (const auto& c : cases) EXPECT_EQ(ReviewViewRules::leftShotsText(c.n), head + c.tail) << c.n;
}

TEST(ReviewViewRules, LinksAndCopiedText) {
    // The id is appended directly, so the base has to end with the start of its query.
    EXPECT_EQ(ReviewViewRules::linkOf("http://h/oa.html?r", 57), "http://h/oa.html?r57");
    EXPECT_EQ(ReviewViewRules::copyText("http://h/oa.html?r57"), S::feedName6() + " http://h/oa.html?r57");
}
