/*
 * Routes one potted ball to the model of the current game type. For type 10 the referee rules on
 * the pot from the shot facts, and the command carries out that ruling on the game model. For type
 * 11 the ball's collision history yields flags that go to the match services with the pot. Without
 * a current game or a ball in the notification, nothing is recorded.
 */
#include "billiard/controller/game/BallInPocketCommand.h"

#include "billiard/GameTable.h"
#include "billiard/collision/CollisionPoint.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/game/ShotFacts.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {
BallPtr ballOf(const platform::mvc::Notification& note) {
    if (auto* p = note.bodyAs<BallPtr>()) return *p;
    return nullptr;
}

// Gives the other ball of a contact, or null when the contact is not ball on ball. The match is by
// address, so self has to be the very object the contact refers to, not a copy.
const BallData* otherBall(const CollisionPoint& c, const BallData& self) {
    if (c.kind != CollisionPoint::Kind::Ball) return nullptr;
    const auto& bb = static_cast<const BBCollisionPoint&>(c);
    return bb.ballA == &self ? bb.ballB : bb.ballA;
}
}  // namespace

void BallInPocketCommand::execute(const platform::mvc::Notification& note) {
    auto* game = AbstractGameDataProxy::proxy();
    BallPtr ball = ballOf(note);
    if (!game || !ball) return;
    switch (game->gameType()) {
        case 10:
            if (auto* normal = NormalGameDataProxy::proxy()) pot8Ball(*normal, ball);
            break;
        case 11: {
            auto vo = timeModePot(*ball);
            if (ball->number() == 0)
                MatchServices::current().timeModeGuideBallInPocket(vo);
            else
                MatchServices::current().timeModeTargetBallInPocket(vo);
            break;
        }
        case 20:
            MatchServices::current().trickAddInPocketBall(*ball);
            break;
        default:
            break;
    }
}

EightBallReferee::Groups BallInPocketCommand::refereeGroups(const NormalGameDataProxy& game) {
    EightBallReferee::Groups g;
    const std::vector<int> side = game.getCloseData();
    g.owner = {side[0], side[1]};
    g.filed = {game.getInPocketBallsLenght(0), game.getInPocketBallsLenght(1)};
    return g;
}

void BallInPocketCommand::pot8Ball(NormalGameDataProxy& game, const BallPtr& ball) {
    using R = EightBallReferee;
    const int shooter = static_cast<int>(game.currPlayer());
    // Recorded before the ruling, because the referee is given the round's pot count; the cue ball
    // is kept out of it.
    if (ball->number() != 0) game.addCurrRoundInPocketBall(*ball);
    const R::Pot pot =
        R::pot(ball->number(), shooter, ShotFacts::current().firstCollisionBallNumber(),
               game.getTotalHittingBallCount(), game.getCurrRoundInPocketBallLenth(), refereeGroups(game));
    if (pot.fault != 0) game.addFaultByType(pot.fault);
    switch (pot.filing) {
        // Neither case files the ball; a fault, if the referee gave one, is already booked above.
        case R::Filing::CueBall:
        case R::Filing::Illegal8:
            break;
        case R::Filing::Eight:
            game.addInPocketBall8Ball(shooter, ball);
            break;
        case R::Filing::Hold:
            game.addInPocketBallInTemp(ball);
            break;
        case R::Filing::CloseThenToOwner:
            game.close8Ball(R::groupOf(ball->number()), shooter);
            game.addInPocketBallAtClose(ball);
            break;
        case R::Filing::ToOwner:
            game.addInPocketBallAtClose(ball);
            break;
    }
    if (pot.counts) game.addComboHit();
}

BallInPocketVo BallInPocketCommand::timeModePot(const BallData& ball) {
    BallInPocketVo vo;
    vo.number = ball.number();
    // The pocket index is found by address, so it is -1 unless pocketPoint points into this
    // table's own POCKET_POS.
    if (gameTable().tableConfig)
        vo.pocketNumber = gameTable().tableConfig->getPointIdxByPoint(ball.pocketPoint());
    if (ball.number() == 0) return vo;
    auto first = ball.getFirstCollision();
    const BallData* striker = first ? otherBall(*first, ball) : nullptr;
    if (!striker) return vo;
    if (striker->number() == 0) {
        auto cueFirst = striker->getFirstCollision();
        // The cue ball met a cushion before any ball, which earns the star by itself.
        if (cueFirst && cueFirst->kind == CollisionPoint::Kind::Line) {
            vo.withStar = true;
        } else {
            // Otherwise the potted ball needs a cushion as its second contact, more than four view
            // radii from the pocket: beyond 48 when the radius is 12. Cushion contacts nearer the
            // pocket do not count.
            auto second = ball.getSecondCollision();
            const common::Vector2D* pocket = ball.pocketPoint();
            double radius = gameTable().ballConfig ? gameTable().ballConfig->VIEW_BALL_RADIUS : 12.0;
            if (second && second->kind == CollisionPoint::Kind::Line && pocket &&
                common::Math2::getDist(second->ballPosition.x, second->ballPosition.y, pocket->x, pocket->y) >
                    4 * radius)
                vo.withStar = true;
        }
    } else {
        // Another object ball struck this one. The flag is set if that striker's own first contact
        // was the cue ball: cue ball hits 3, 3 hits 5, 5 drops.
        auto strikerFirst = striker->getFirstCollision();
        const BallData* behind = strikerFirst ? otherBall(*strikerFirst, *striker) : nullptr;
        if (behind && behind->number() == 0) vo.withOtherBall = true;
    }
    return vo;
}

}  // namespace billiard
