/*
 * Opens the replay of a review or of one clip. The execute method has ReviewDetailGetter obtain
 * the detail, builds the play record from it and passes both to watch. There the replay model is
 * prepared first, and then a fixed series of notifications changes the scene, fills it and starts
 * play. A failure before the scene change goes back to the lobby through ReviewDetailGetter::fail.
 */
#include "billiard/controller/review/StartWatchGameReviewCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/controller/review/ReviewDetailGetter.h"
#include "billiard/utils/ReviewUtils.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {

UserInfoVoPtr seatOf(const std::string& id, const std::string& name, const std::string& img) {
    auto r = std::make_shared<UserInfoVo>();
    r->userId = id;
    r->username = name;
    r->imgUrl = img;
    r->exp = -1;  // no level on the panels
    return r;
}

}  // namespace

StartWatchGameReviewCommand::StartWatchGameReviewCommand(ReviewCommandServicesPtr services)
    : _svc(services ? std::move(services) : ReviewCommandServices::game()) {}

void StartWatchGameReviewCommand::execute(const platform::mvc::Notification& note) {
    auto svc = _svc;
    ReviewDetailGetter::start(
        svc, note, "StartWatchGameReviewCommand",
        [svc](const std::shared_ptr<GameReviewFullVo>& detail, const ReviewRequest& r) {
            // The second argument asks for the whole review; the clip id is then passed as 0.
            auto play =
                ReviewUtils::getReviewPlayVo(detail, !r.clipId, r.clipId ? static_cast<int>(*r.clipId) : 0);
            if (!play) {
                ReviewDetailGetter::fail(svc, "StartWatchGameReviewCommand: review " +
                                                  std::to_string(detail->id) + " has no replay");
                return;
            }
            watch(svc, detail, play);
        });
}

void StartWatchGameReviewCommand::watch(const ReviewCommandServicesPtr& svc,
                                        const std::shared_ptr<GameReviewFullVo>& detail,
                                        const ReviewPlayVoPtr& play) {
    auto send = [&](const char* name, std::any body = {}) {
        if (svc->send) svc->send(name, std::move(body));
    };
    EnterGameVo vo = EnterGameVo::forRoom(ROOM_TYPE, true);
    vo.gameType = GAME_TYPE;
    vo.isFromData = true;
    vo.data = play;
    // Comes before the scene change, so a replay that cannot be prepared never opens the scene. An
    // empty service skips the step.
    if (svc->initWatchGame && !svc->initWatchGame(vo)) {
        ReviewDetailGetter::fail(svc, "StartWatchGameReviewCommand: the replay of review " +
                                          std::to_string(detail->id) + " could not be prepared");
        return;
    }
    send(F::CHANGE_SCENE, std::string("GAMEMAIN_WATCH_REVIEW"));

    const ReviewClipVo& clip = play->clipVo;
    UserInfoVoPtr one, two;
    std::string title;
    auto owner = [&] { return seatOf(detail->userId, detail->username, detail->imgUrl); };
    auto oppo = [&] { return seatOf(detail->oppoId, detail->oppoUsername, detail->oppoImgUrl); };
    if (clip.type == ReviewClipVo::TYPE_WHOLE) {
        one = owner();
        two = oppo();
    } else {
        title = ReviewUtils::genClipStr(clip, false);
        // The shooter of the clip's first shot.
        const int role = play->hitVos.empty() ? static_cast<int>(clip.userId) : play->hitVos.front().plyaerId;
        one = role == 0 ? owner() : oppo();
    }
    // Seats, title, shot count, cue and balls are sent before START_PLAY_GAME, so play starts on a
    // filled scene.
    send(F::INIT_SEAT_1_DATA, one);
    // A clip has no second player: the body is then an empty any, not one holding a null pointer.
    send(F::INIT_SEAT_2_DATA, two ? std::any(two) : std::any());
    send(F::SHOW_REVIEW_TITLE, title);
    send(F::UPDATE_REVIEW_LEFT_SHOTS, static_cast<int>(clip.hitCount));
    // Wrapped in std::string because std::any keeps the exact type, and a bare constant would
    // arrive as const char*.
    send(F::UPDATE_SELF_CUB, std::string(WATCH_CUE));
    send(F::INIT_8_BALL_GAME_BALLS, play->ballDatas);
    send(F::START_PLAY_GAME);
    send(F::UNSHOW_ALL_DIALOG);
    send(F::KEEP_DEVICE_WAKE_UP, true);
}

}  // namespace billiard
