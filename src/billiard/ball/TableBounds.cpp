/*
 * Compares ball centres with the cushion range and the pocket points of a world's geometry, and
 * corrects the ball in place. The range is read as min x, max x, min y, max y. Only moveOutBall
 * checks that both configs are set; the other methods need them installed beforehand.
 */
#include "billiard/ball/TableBounds.h"

namespace billiard {

using common::Vector2D;

bool TableBounds::isOutOfTable(const TableWorld& world, const BallData& ball) {
    const auto& range = world.tableConfig->TABLE_RANGE;
    const double side = world.ballConfig->MIN_SIDE_RADIUS();
    const double x = ball.positionX();
    const double y = ball.positionY();
    // The comparisons are strict, so a ball exactly touching a limit is still inside.
    return x - side < range[0] || x + side > range[1] || y - side < range[2] || y + side > range[3];
}

void TableBounds::pullIn(const TableWorld& world, BallData& ball, const Vector2D* push) {
    const auto& range = world.tableConfig->TABLE_RANGE;
    const double diam = world.ballConfig->DIAM;
    const double side = world.ballConfig->MIN_SIDE_RADIUS();
    if (push) {
        Vector2D v = *push;
        v.reverse();
        const double L = v.length();
        // The hop is the reversed push, lengthened by one diameter and 1% of itself: a push of
        // length 2 with DIAM 24 moves the ball back 26.02.
        v.scale((diam + L) / L + 0.01);
        ball.setPosition(ball.positionX() + v.x, ball.positionY() + v.y);
    }
    double x = ball.positionX();
    double y = ball.positionY();
    if (x - side <= range[0])
        x = range[0] + side;
    else if (x + side >= range[1])
        x = range[1] - side;
    if (y - side <= range[2])
        y = range[2] + side;
    else if (y + side >= range[3])
        y = range[3] - side;
    ball.setPosition(x, y);
}

void TableBounds::moveOutBall(const TableWorld& world, BallData& ball) {
    if (!world.tableConfig || !world.ballConfig) return;
    if (isOutOfTable(world, ball)) pullIn(world, ball, nullptr);
}

bool TableBounds::isBallInPocket(const TableWorld& world, BallData& ball) {
    if (ball.state() != BallData::nSTATE_IN_PLAY) return true;
    const auto& table = *world.tableConfig;
    for (const Vector2D& P : table.POCKET_POS) {
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        // Squared distances are compared, which spares a root. The ball is given the address of
        // the config's own point, so the geometry must outlive that use.
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) {
            ball.setState(BallData::nSTATE_IN_POCKET);
            ball.setPocketPoint(&P);
            ball.stopMoving();
            return true;
        }
    }
    return false;
}

}  // namespace billiard
