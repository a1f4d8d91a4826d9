/*
 * Works out when a moving ball meets a point or a cushion segment, and what a contact does to
 * velocity and spin. The time functions change nothing and return infinity for no contact within
 * the given time. The response functions turn the velocity into a frame aligned with the contact,
 * change it there and turn it back. They assume the balls already touch, so positions must be
 * advanced to the contact time first.
 */
#include "billiard/collision/Collision.h"

#include <cmath>
#include <limits>

#include "billiard/ball/BallData.h"
#include "common/math/Math2.h"

namespace billiard {

using common::Math2;
using common::Vector2D;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

void Collision::updateVelocity(BallData& ball, double time, bool force) {
    if (!force && (ball.state() != BallData::nSTATE_IN_PLAY || !ball.isMoving())) return;
    frictionStep(ball, time);
}

void Collision::updateVelocityInPocket(Vector2D& velo, common::Vector3D& w, double radius, double time) {
    const double s0 = velo.length();
    // Takes 24.5 * time off the speed: 49 over 0.033 s drops to about 48.19. A speed of zero makes
    // the division infinite or NaN, and the negated test below turns both into 0.
    double f = 1 - (24.5 * time) / s0;
    if (!(f > 0)) f = 0;
    velo.scale(f);
    // Sets the spin of a ball rolling without slipping at the new speed; w.z is left alone.
    w.x = velo.y / radius;
    w.y = -velo.x / radius;
}

// The order of the arguments matters: only ball1's spin enters the result and is reset, while
// ball2 just receives velocity.
void Collision::ballBallCollision(BallData& ball1, BallData& ball2) {
    const double R = ball1.radius();
    const double dx = ball2.positionX() - ball1.positionX();
    const double dy = ball2.positionY() - ball1.positionY();
    const double theta = Math2::atan2(dy, dx);
    const double c = Math2::cos(theta);
    const double s = Math2::sin(theta);

    Vector2D a = Math2::rotateCalculate(ball1.velocityX(), ball1.velocityY(), s, c, true);
    Vector2D b = Math2::rotateCalculate(ball2.velocityX(), ball2.velocityY(), s, c, true);

    // Swaps the speeds along the line of centres, as equal masses do: 5 and 1 give t = 4, then 1
    // and 5. The speeds across that line stay.
    const double t = a.x - b.x;
    a.x = b.x;
    b.x = t + a.x;

    const double wz = ball1.wZ();
    if (wz != 0) {
        const double p1 = Math2::sqrt(a.x * a.x + a.y * a.y);
        const double p2 = Math2::sqrt(b.x * b.x + b.y * b.y);
        const double phi = Math2::atan2(p2, p1);
        const double g = std::fabs(Math2::radiansToDegrees(phi));
        double e = wz * R;
        if (!(a.y > 0)) e = -e;
        // The side spin counts fully when both balls leave equally fast (g = 45) and not at all
        // when one stands still (g = 0 or 90); g = 60 gives two thirds.
        e = ((1 - std::fabs(g - 45) / 45) * e) * BB_COLLISION;
        a.x = a.x + e;
    }

    // ball1 still holds its velocity from before the impact here, so this is its incoming
    // direction.
    Vector2D u = ball1.velocityClone();
    u.normalise();
    // This is the direction the spin would roll the ball in. Spin along the travel adds forward
    // speed after the hit, and spin against it subtracts.
    Vector2D r(-ball1.wY(), ball1.wX());
    double m = Math2::round(r.length(), 5);
    if (m != 0) {
        r.normalise();
        const double q = u.x * r.x + u.y * r.y;
        if (!(q > 0)) m = -m;
        a.x = a.x + (m * R) * BB_COLLISION;
    }

    ball1.wReset();
    const Vector2D v1 = Math2::rotateCalculate(a.x, a.y, s, c, false);
    const Vector2D v2 = Math2::rotateCalculate(b.x, b.y, s, c, false);
    ball1.setVelocity(v1.x, v1.y);
    ball2.setVelocity(v2.x, v2.y);
}

void Collision::ballLineCollision(BallData& ball, double angle) {
    ballLineCollisionTurned(ball, Math2::cos(-angle), Math2::sin(-angle));
}

// Takes the cosine and sine of the negated cushion angle, so a caller can work them out once per
// cushion. In the turned frame x runs along the cushion: side spin alters x, and y is mirrored.
void Collision::ballLineCollisionTurned(BallData& ball, double c, double s) {
    Vector2D p = Math2::rotateCalculate(ball.velocityX(), ball.velocityY(), s, c, false);
    const double wz = ball.wZ();
    if (wz != 0) p.x = p.x + (wz * ball.radius()) * BL_COLLISION;
    ball.wReset();
    p.y = -p.y;
    const Vector2D v = Math2::rotateCalculate(p.x, p.y, s, c, true);
    ball.setVelocity(v.x, v.y);
}

double Collision::ballPointCollisionTime(const BallData& ball, const Vector2D& p, double time) {
    const double R = ball.radius();
    const double vx = ball.velocityX();
    const double vy = ball.velocityY();
    const double a2 = vx * vx + vy * vy;
    const double dx = p.x - ball.positionX();
    const double dy = p.y - ball.positionY();
    const double b = (-vx) * dx - vy * dy;
    const double c = dx * dx + dy * dy;
    // The left side is the squared distance at which the path passes the point; a path that only
    // grazes it counts as a miss.
    if ((-(b * b)) / a2 + c >= R * R) return kInf;
    // The smaller root is the first touch. With speed 10, the point 30 ahead and R = 10, it is
    // (300 - 100) / 100 = 2.
    const double t = (-b - std::sqrt(b * b - a2 * (c - R * R))) / a2;
    if (t <= MIN || t - MIN > time) return kInf;
    // NaN (a ball without velocity) falls through the tests above and compares as no contact.
    return Math2::round(t, 8);
}

SegmentConstants SegmentConstants::of(const Vector2D& pStart, const Vector2D& pEnd) {
    SegmentConstants c;
    c.dx = Math2::toInt(pEnd.x - pStart.x);
    c.dy = Math2::toInt(pEnd.y - pStart.y);
    c.len = Math2::round(std::sqrt(c.dx * c.dx + c.dy * c.dy), 8);
    // The unit normal depends on the order of the ends: (0, 0) to (30, 40) gives (-0.8, 0.6), and
    // swapping them flips it.
    c.nx = -c.dy / c.len;
    c.ny = c.dx / c.len;
    return c;
}

double Collision::ballLineCollisionTime(const BallData& ball, const Vector2D& pStart, const Vector2D& pEnd,
                                        double time) {
    return ballLineCollisionTime(ball, pStart, SegmentConstants::of(pStart, pEnd), time);
}

double Collision::ballLineCollisionTime(const BallData& ball, const Vector2D& pStart,
                                        const SegmentConstants& seg, double time) {
    const double R = ball.radius();
    const double dx = seg.dx;
    const double dy = seg.dy;
    // q is the ball's edge point on the normal's side, relative to the segment's start, so a point
    // can be intersected with the line instead of a circle.
    const double qx = ball.positionX() - pStart.x + seg.nx * R;
    const double qy = ball.positionY() - pStart.y + seg.ny * R;
    const double vx = ball.velocityX();
    const double vy = ball.velocityY();
    const double den = dx * (-vy) + dy * vx;
    // Zero means the ball rests or moves parallel to the segment.
    if (den == 0) return kInf;
    // w is the place of contact along the segment, with both ends excluded. For a segment (0, 0)
    // to (100, 0), a ball at (50, -30) with R = 10 and velocity (0, 10) gives w = 0.5 and t = 2.
    const double w = (qx * (-vy) + qy * vx) / den;
    if (w <= 0 || w >= 1) return kInf;
    const double t = (qx * (-dy) + qy * dx) / den;
    if (t <= MIN || t - MIN > time) return kInf;
    return t;
}

// Results run from -PI/2 to 3PI/2, unlike atan2: (-1, -1) gives 5PI/4. The zero vector gives PI/2.
double Collision::getAngle(double x, double y) {
    if (x == 0) return y >= 0 ? Math2::PI / 2 : -(Math2::PI / 2);
    const double a = Math2::atan(y / x, 8);
    return x < 0 ? a + Math2::PI : a;
}

}  // namespace billiard
