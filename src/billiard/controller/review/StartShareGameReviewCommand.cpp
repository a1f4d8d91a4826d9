/*
 * Shares a review by choosing what to share, obtaining a share id for it and announcing the link.
 * The execute method gets the detail through ReviewDetailGetter and builds two texts, gameDatas
 * and specDatas, which addShare sends to the lobby; a good answer leads to published. A whole
 * review that is already shared skips the lobby call and goes to published with its own id. The
 * static helpers build the clip's texts and the caption from their arguments alone.
 */
#include "billiard/controller/review/StartShareGameReviewCommand.h"

#include <algorithm>

#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallData.h"
#include "billiard/configs/S.h"
#include "billiard/controller/review/ReviewDetailGetter.h"
#include "billiard/model/AndroidShareVo.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/model/game/TopTipsVo.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

// Runs for a new share and for one that already existed. The caller passes in shareSpec the text
// that belongs to shareId, not simply the detail's: after a clip is shared the detail still
// describes the whole match, while the entry and its caption must describe the clip.
void published(const ReviewCommandServicesPtr& svc, const std::shared_ptr<GameReviewFullVo>& detail,
               uint32_t shareId, const std::string& shareSpec) {
    auto send = [&](const char* name, std::any body = {}) {
        if (svc->send) svc->send(name, std::move(body));
    };
    send(F::REVIEW_UPDATE_SHARED_ID, shareId);
    if (svc->markRecordShared) svc->markRecordShared(detail->id);
    const UserInfoVoPtr me = svc->self ? svc->self() : nullptr;
    // An empty user id never counts as own, so a missing log-in cannot match a detail without an
    // owner.
    const bool own = me && !me->userId.empty() && me->userId == detail->userId;

    // The shared entry as the lists know it, read from its specDatas text.
    auto entry = std::make_shared<GameReviewMySharedVo>();
    entry->id = shareId;
    entry->oppoId = detail->oppoId;
    entry->oppoUsername = detail->oppoUsername;
    entry->oppoImgUrl = detail->oppoImgUrl;
    entry->createdAt = svc->now ? svc->now() : 0.0;
    entry->sourceId = detail->id;
    entry->specDatas = shareSpec;
    entry->status = ReviewUtils::STATUS_SHARED;
    // Must run after specDatas is set and before shareText below, which takes recordType and
    // clipsList from this entry.
    ReviewUtils::genMyDataDetail(*entry);
    // The entry joins the list only for the player's own review, and not when hasShared already
    // reports the id.
    if (own && !(svc->hasShared && svc->hasShared(shareId)) && svc->addShared) svc->addShared(entry);

    // With no reviewOpenUrl service the link is the bare share id.
    const std::string link =
        (svc->reviewOpenUrl ? svc->reviewOpenUrl() : std::string()) + std::to_string(shareId);
    const std::string text =
        StartShareGameReviewCommand::shareText(entry->recordType, detail->totalShot, entry->clipsList, own);
    const auto edition = svc->edition ? svc->edition() : ReviewCommandServices::Edition::Pc;
    // The social test goes before the edition, so a social user on Android gets the feed and not
    // the share sheet. A missing feed is only logged: the share already exists at this point.
    if (svc->isSocialUser && svc->isSocialUser()) {
        auto feed = svc->feedConfig ? svc->feedConfig(StartShareGameReviewCommand::FEED_ID) : nullptr;
        if (feed) {
            feed->name = S::feedName6();
            feed->description = S::fillText("feedDescription6", S::feedDescription6(), {{"{val1}", text}});
            feed->link = link;
            feed->wblink = link;
            send(F::FEED_START_SHOW, feed);
        } else if (svc->logError) {
            svc->logError("StartShareGameReviewCommand: feed 6 is not configured, review " +
                          std::to_string(shareId) + " shared without a post");
        }
    } else if (edition == ReviewCommandServices::Edition::Android) {
        send(F::START_ANDROID_SHARE,
             AndroidShareVo{S::feedName6(), S::feedName6() + "," + text + " " + link, nullptr});
    } else {
        send(F::SHOW_TOP_TIPS, TopTipsVo(S::topTipsCopyReviewUrl()));
    }
    // Reached from every branch above, including the one without a feed, so the wait message does
    // not stay open after a finished share.
    if (svc->hideWait) svc->hideWait();
}

}  // namespace

// A null argument selects the game's own services; passing a set replaces them all.
StartShareGameReviewCommand::StartShareGameReviewCommand(ReviewCommandServicesPtr services)
    : _svc(services ? std::move(services) : ReviewCommandServices::game()) {}

std::optional<ReviewClipVo> StartShareGameReviewCommand::chooseClip(const std::vector<ReviewClipVo>& clips) {
    std::optional<ReviewClipVo> chosen;
    uint32_t kept = 0;
    for (const auto& c : clips) {
        if (c.totalCombo >= kept && (kept == 0 || c.userId == 0)) {
            chosen = c;
            kept = c.totalCombo;
        }
    }
    return chosen;
}

// User id 0 in a clip is the seat of the review's owner, so "I" is right only when the viewer is
// that owner.
std::string StartShareGameReviewCommand::clipLead(const ReviewClipVo& clip, bool ownReview) {
    if (!ownReview) return S::strPlayer() + S::strGot();
    return clip.userId == 0 ? S::strIGot() : S::strOppoGot();
}

// A clip record uses its first clip and gives empty text without one. For a whole review totalShot
// matters only when no clip is chosen: 37 shots then end the text with " 37".
std::string StartShareGameReviewCommand::shareText(uint32_t recordType, uint32_t totalShot,
                                                   const std::vector<ReviewClipVo>& clips, bool ownReview) {
    if (recordType == ReviewUtils::RECORD_TYPE_CLIP) {
        if (clips.empty()) return {};
        return clipLead(clips.front(), ownReview) + ReviewUtils::genClipStr(clips.front(), false);
    }
    if (auto c = chooseClip(clips)) return clipLead(*c, ownReview) + ReviewUtils::genClipStr(*c, false);
    return S::strTotalShots() + " " + std::to_string(totalShot);
}

std::vector<BallSimpleDataVo> StartShareGameReviewCommand::clipStartLayout(const ReviewPlayVo& play) {
    std::vector<BallSimpleDataVo> layout = play.ballDatas;
    const bool hasCue =
        std::any_of(layout.begin(), layout.end(), [](const BallSimpleDataVo& b) { return b.number == 0; });
    // Without a stroke there is no position to take for the cue ball, so the layout is returned as
    // it stands.
    if (hasCue || play.hitVos.empty()) return layout;
    // After a foul that sent the cue ball down the rest has none: the cue ball is in hand, and
    // the clip's first stroke is played from where its shooter put it. A shared clip is a review
    // of its own, read without the match before it, so its layout holds the cue ball there.
    BallSimpleDataVo cue;
    cue.number = 0;
    cue.state = BallData::nSTATE_IN_PLAY;
    cue.renderType = BallData::RENDER_TYPE_NORMAL;
    // The link to the source is weak; once the source is gone, or lists no ball 0, the normal
    // render type set above remains.
    if (const auto source = play.sourceVo.lock())
        for (const auto& b : source->ballInitData)
            if (b.number == 0) cue.renderType = b.renderType;
    cue.positionX = play.hitVos.front().guideBallPosition.x;
    cue.positionY = play.hitVos.front().guideBallPosition.y;
    layout.push_back(cue);
    return layout;
}

// A clip with 4 hits and type 3 gives "4:2:0:0:3:" followed by the clip's own text. The field
// order must stay, because published reads the same text back for the entry.
std::string StartShareGameReviewCommand::clipSpecDatas(const ReviewClipVo& clip) {
    return std::to_string(clip.hitCount) + ":2:0:0:" + std::to_string(clip.type) + ":" + clip.toString();
}

// The callback captures the services and not the command, so a late answer does not depend on this
// object still existing.
void StartShareGameReviewCommand::execute(const platform::mvc::Notification& note) {
    auto svc = _svc;
    ReviewDetailGetter::start(
        svc, note, "StartShareGameReviewCommand",
        [svc](const std::shared_ptr<GameReviewFullVo>& detail, const ReviewRequest& r) {
            // A clip the detail lacks (always so for a review that is itself a clip) shares the whole.
            const bool whole = !r.clipId || detail->recordType == ReviewUtils::RECORD_TYPE_CLIP ||
                               !detail->clipsMap.count(std::to_string(*r.clipId));
            if (r.clipId && whole && svc->logError)
                svc->logError("StartShareGameReviewCommand: review " + std::to_string(detail->id) +
                              " has no clip " + std::to_string(*r.clipId) + ", the whole review is shared");
            // A shared whole review already has its link.
            if (whole && detail->reviewType == ReviewUtils::REVIEW_TYPE_SHARED) {
                // The review's own id serves as the share id, so nothing is sent to the lobby.
                published(svc, detail, detail->id, detail->specDatas.value_or(""));
                return;
            }
            std::string gameDatas, specDatas;
            if (whole) {
                gameDatas = detail->gameDatas.value_or("");
                specDatas = detail->specDatas.value_or("");
            } else {
                auto play = ReviewUtils::getReviewPlayVo(detail, false, static_cast<int>(*r.clipId));
                if (!play) {
                    ReviewDetailGetter::fail(svc, "StartShareGameReviewCommand: clip " +
                                                      std::to_string(*r.clipId) + " of review " +
                                                      std::to_string(detail->id) + " does not play");
                    return;
                }
                // This can be known only after the play record is built, so the test for an
                // already shared review is repeated here.
                if (play->clipVo.type == ReviewClipVo::TYPE_WHOLE) {
                    // Its start layout could not be simulated: the replay plays the whole review, so
                    // the share is the whole review too.
                    if (detail->reviewType == ReviewUtils::REVIEW_TYPE_SHARED) {
                        published(svc, detail, detail->id, detail->specDatas.value_or(""));
                        return;
                    }
                    gameDatas = detail->gameDatas.value_or("");
                    specDatas = detail->specDatas.value_or("");
                } else {
                    // Three parts joined by ":": the start layout, the clip's strokes and the
                    // balls pocketed for that clip. The layout comes from clipStartLayout and not
                    // straight from the play record, which may lack a cue ball.
                    gameDatas = GameUtils::getBallsStr(clipStartLayout(*play)) + ":" +
                                GameUtils::getHittingBallStr(play->hitVos) + ":" +
                                ReviewUtils::genInPocketBallsStr(detail->inPocketDatasMap, play->clipVo);
                    specDatas = clipSpecDatas(play->clipVo);
                }
            }
            // A shared review gets this far only for one of its clips. The new share then names
            // the original: a clip of shared review 900 with sourceId 57 is stored under 57, and
            // under 900 if sourceId is 0.
            const uint32_t sourceId =
                detail->reviewType == ReviewUtils::REVIEW_TYPE_SHARED && detail->sourceId > 0
                    ? static_cast<uint32_t>(detail->sourceId)
                    : detail->id;
            if (!svc->addShare) {
                ReviewDetailGetter::fail(
                    svc, "StartShareGameReviewCommand: no way to share review " + std::to_string(detail->id));
                return;
            }
            // The callback keeps its own copy of specDatas, so published describes exactly the
            // text that was sent.
            svc->addShare(
                sourceId, gameDatas, specDatas, [svc, detail, specDatas](std::optional<uint32_t> shareId) {
                    // An id of 0 counts as a failed call, just like no answer.
                    if (!shareId || *shareId == 0) {
                        ReviewDetailGetter::fail(svc, "StartShareGameReviewCommand: the share of review " +
                                                          std::to_string(detail->id) + " was not answered");
                        return;
                    }
                    published(svc, detail, *shareId, specDatas);
                });
        });
}

}  // namespace billiard
