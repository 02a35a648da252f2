/*
 * Checks affine matrix composition by sending known points through it, then rectangle edges and
 * overlap. The composition cases form a table: a builder fills a fresh matrix, one point goes
 * through it, and the result must match within 1e-4. The other tests build their own objects, so
 * nothing is shared and they can run in any order.
 */
#include "platform/paint/Matrix.h"

#include "platform/paint/RectF.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using paint::Matrix;
using paint::PointF;

struct OrderCase {
    // Doubles as the test name's suffix, so googletest needs it unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(Matrix&)> build;
    PointF in;
    PointF out;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class MatrixOrderTest : public testing::TestWithParam<OrderCase> { };

TEST_P(MatrixOrderTest, MapsPointAsComposed)
{
    Matrix m;
    GetParam().build(m);
    const PointF p = m.TransformPoint(GetParam().in);
    EXPECT_NEAR(p.X, GetParam().out.X, 1e-4);
    EXPECT_NEAR(p.Y, GetParam().out.Y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Matrix, MatrixOrderTest,
    testing::Values(
        // Prepend: the step named last acts first.
        OrderCase{"TranslateThenScalePrepend",
            [](Matrix& m) {
                m.Translate(10, 0);
                m.Scale(2, 2);
            },
            {1, 1}, {12, 2}},
        OrderCase{"TranslateThenScaleAppend",
            [](Matrix& m) {
                m.Translate(10, 0);
                m.Scale(2, 2, paint::MatrixOrderAppend);
            },
            {1, 1}, {22, 2}},
        // Clockwise on a y-down screen.
        OrderCase{"Rotate90", [](Matrix& m) { m.Rotate(90); }, {1, 0}, {0, 1}},
        OrderCase{"Rotate30", [](Matrix& m) { m.Rotate(30); }, {10, 0}, {8.660254f, 5}},
        // The graphic transform: to the centre, turned, mirrored; the mirror acts first.
        OrderCase{"CentreRotateMirror",
            [](Matrix& m) {
                // (10, 0) is mirrored to (-10, 0), turned to (0, -10), then moved to (100, 40).
                m.Translate(100, 50);
                m.Rotate(90);
                m.Scale(-1, 1);
            },
            {10, 0}, {100, 40}},
        OrderCase{"CentreRotateMirrorAppend",
            [](Matrix& m) {
                m.Scale(-1, 1);
                m.Rotate(90, paint::MatrixOrderAppend);
                m.Translate(100, 50, paint::MatrixOrderAppend);
            },
            {10, 0}, {100, 40}},
        OrderCase{"RotateAtCentre",
            [](Matrix& m) {
                m.RotateAt(180, {5, 5});
            },
            {0, 0}, {10, 10}},
        OrderCase{"MultiplyPrependActsFirst",
            [](Matrix& m) {
                // The argument is a move by (1, 2). Prepended, it runs before the scale: (0, 0) to
                // (1, 2) to (3, 6).
                m.Scale(3, 3);
                m.Multiply(Matrix(1, 0, 0, 1, 1, 2));
            },
            {0, 0}, {3, 6}},
        OrderCase{"MultiplyAppendActsLast",
            [](Matrix& m) {
                m.Scale(3, 3);
                m.Multiply(Matrix(1, 0, 0, 1, 1, 2), paint::MatrixOrderAppend);
            },
            {0, 0}, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Matrix, RotationByQuarterTurnsIsExact)
{
    Matrix m;
    // The same turn as +90. Its cosine is exactly 0, which a rounded pi would miss by a tiny
    // residue, hence no tolerance below.
    m.Rotate(-270);
    float e[6];
    m.GetElements(e);
    EXPECT_EQ(e[0], 0.0f);
    EXPECT_EQ(e[1], 1.0f);
    EXPECT_EQ(e[2], -1.0f);
    EXPECT_EQ(e[3], 0.0f);
}

TEST(Matrix, InverseUndoesAndSingularIsRefused)
{
    Matrix m;
    m.Translate(100, 50);
    m.Rotate(37);
    m.Scale(2, -0.5f);
    Matrix inv = m;
    ASSERT_EQ(inv.Invert(), paint::Ok);
    const PointF back = inv.TransformPoint(m.TransformPoint({7, -3}));
    EXPECT_NEAR(back.X, 7, 1e-4);
    EXPECT_NEAR(back.Y, -3, 1e-4);

    // Determinant 1 * 4 - 2 * 2 = 0. The refused call must leave the elements as they were.
    Matrix singular(1, 2, 2, 4, 5, 6);
    EXPECT_FALSE(singular.IsInvertible());
    EXPECT_EQ(singular.Invert(), paint::InvalidParameter);
    EXPECT_EQ(singular, Matrix(1, 2, 2, 4, 5, 6));
}

TEST(Matrix, VectorsIgnoreTranslation)
{
    Matrix m(2, 0, 0, 3, 100, 100);
    PointF v[2] = {{1, 1}, {0, -1}};
    // (1, 1) becomes (2, 3), not (102, 103).
    m.TransformVectors(v, 2);
    EXPECT_EQ(v[0], PointF(2, 3));
    EXPECT_EQ(v[1], PointF(0, -3));
}

TEST(RectF, EdgesAndOverlap)
{
    const paint::RectF r(0, 0, 10, 5);
    // Left and top edges belong to the rectangle; right and bottom ones do not.
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_FALSE(r.Contains(10, 0));
    EXPECT_FALSE(r.Contains(0, 5));
    // Touching edges have no common area.
    EXPECT_FALSE(r.IntersectsWith(paint::RectF(10, 0, 5, 5)));
    paint::RectF common;
    EXPECT_TRUE(paint::RectF::Intersect(common, r, paint::RectF(5, -5, 10, 8)));
    EXPECT_EQ(common, paint::RectF(5, 0, 5, 3));
    // common still holds the previous overlap, so a failed call has to overwrite it with an empty
    // one.
    EXPECT_FALSE(paint::RectF::Intersect(common, r, paint::RectF(20, 20, 1, 1)));
    EXPECT_TRUE(common.IsEmptyArea());
}

} // namespace
