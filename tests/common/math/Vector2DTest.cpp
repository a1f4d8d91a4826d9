/*
 * Checks the 2D vector and the 3x3 matrix with values small enough to work out by hand. The vector
 * operations change the object they are called on, so the tests run them in sequence on one vector
 * and compare it after each step. Exact comparison is used where the doubles come out exact, and a
 * tolerance where a sine, cosine or repeated product leaves a rounding residue.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/math/SimpleMatrix3D.h"
#include "common/math/Vector2D.h"

using common::SimpleMatrix3D;
using common::Vector2D;

namespace {

TEST(Vector2D, BasicsAndInPlaceOperations) {
    Vector2D v;
    EXPECT_EQ(v, Vector2D(0, 0));
    v.reset(3, 4);
    EXPECT_EQ(v.length(), 5.0);
    EXPECT_EQ(v.modulo2(), 25.0);
    EXPECT_EQ(Vector2D::dot(v, Vector2D(2, -1)), 2.0);
    // The copy is taken before the scaling, so (3, 4) surviving in c shows that it shares nothing
    // with v.
    Vector2D c = v.cloneThis();
    v.scale(2);
    EXPECT_EQ(v, Vector2D(6, 8));
    EXPECT_EQ(c, Vector2D(3, 4));
    v.reverse();
    EXPECT_EQ(v, Vector2D(-6, -8));
    v.normalise();
    // (-6, -8) has length 10, so x becomes -6 / 10.
    EXPECT_DOUBLE_EQ(v.x, -0.6);
    v.copyFromXY(1, 2);
    EXPECT_EQ(v, Vector2D(1, 2));
}

TEST(Vector2D, ZeroVectorNormalisesToNaN) {
    Vector2D v;
    v.normalise();
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
}

TEST(Vector2D, AngleAndRotate) {
    EXPECT_DOUBLE_EQ(Vector2D(-1, 0).angle(), 3.141592653589793);
    EXPECT_DOUBLE_EQ(Vector2D(0, -2).angle(), -1.5707963267948966);
    Vector2D v(1, 0);
    v.rotate(3.141592653589793 / 2);
    // The cosine of the double nearest to pi / 2 is about 6e-17, not 0, hence the tolerance.
    EXPECT_NEAR(v.x, 0, 1e-16);
    EXPECT_DOUBLE_EQ(v.y, 1);
}

TEST(Vector2D, ToStringRoundsComponentsToThreeDecimals) {
    EXPECT_EQ(Vector2D(3, 4).toString(), "{5 , [3, 4]}");
    // Only the opening brace is compared, which leaves open how a tie such as 0.0005 is rounded.
    EXPECT_EQ(Vector2D(0.0005, -0.0005).toString().substr(0, 1), "{");
    EXPECT_NE(Vector2D(1.23456, 0).toString().find("[1.235, 0]"), std::string::npos);
}

TEST(SimpleMatrix3D, IdentityMultiplyAndRotation) {
    SimpleMatrix3D m;
    EXPECT_EQ(m.n11, 1);
    EXPECT_EQ(m.n22, 1);
    EXPECT_EQ(m.n33, 1);
    EXPECT_EQ(m.n12, 0);
    SimpleMatrix3D rz;
    rz.rotationMatrix({0, 0, 1}, 3.141592653589793 / 2);
    EXPECT_NEAR(rz.n11, 0, 1e-16);
    EXPECT_DOUBLE_EQ(rz.n12, -1);
    EXPECT_DOUBLE_EQ(rz.n21, 1);
    EXPECT_DOUBLE_EQ(rz.n33, 1);
    // Four quarter turns multiply back to the identity.
    SimpleMatrix3D acc;
    for (int i = 0; i < 4; ++i) acc.multiply(rz);
    EXPECT_NEAR(acc.n11, 1, 1e-15);
    EXPECT_NEAR(acc.n12, 0, 1e-15);
    // Left-multiplication order: A x B with A a permutation.
    SimpleMatrix3D a;
    // With this a, A x B swaps the rows of b and gives 5 7 / 2 3. B x A would swap its columns and
    // give 3 2 / 7 5, so the four checks tell the two orders apart.
    a.n11 = 0;
    a.n12 = 1;
    a.n21 = 1;
    a.n22 = 0;
    SimpleMatrix3D b;
    b.n11 = 2;
    b.n12 = 3;
    b.n21 = 5;
    b.n22 = 7;
    a.multiply(b);
    EXPECT_EQ(a.n11, 5);
    EXPECT_EQ(a.n12, 7);
    EXPECT_EQ(a.n21, 2);
    EXPECT_EQ(a.n22, 3);
    a.reset();
    EXPECT_EQ(a.n11, 1);
    EXPECT_EQ(a.n12, 0);
}

}  // namespace
