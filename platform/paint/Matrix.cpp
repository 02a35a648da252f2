/*
 * Implements the affine arithmetic. Translate, Scale, Shear and RotateAt build a step matrix and
 * hand it to Multiply, which loads both sides into doubles, composes them in the asked order and
 * rounds the result back to float. Rotate composes by itself so that its sine and cosine enter in
 * double.
 */
#include "platform/paint/Matrix.h"

#include <cmath>

namespace paint {

namespace {

struct Affine {
    double m11, m12, m21, m22, dx, dy;
};

Affine Load(const float m[6])
{
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

void Store(const Affine& a, float m[6])
{
    m[0] = float(a.m11);
    m[1] = float(a.m12);
    m[2] = float(a.m21);
    m[3] = float(a.m22);
    m[4] = float(a.dx);
    m[5] = float(a.dy);
}

// first then second, for row vectors: p·first·second.
Affine Compose(const Affine& first, const Affine& second)
{
    return {first.m11 * second.m11 + first.m12 * second.m21, first.m11 * second.m12 + first.m12 * second.m22,
        first.m21 * second.m11 + first.m22 * second.m21, first.m21 * second.m12 + first.m22 * second.m22,
        first.dx * second.m11 + first.dy * second.m21 + second.dx,
        first.dx * second.m12 + first.dy * second.m22 + second.dy};
}

// Whole quarter turns are exact, so a rotation by 90 leaves no float dust in the matrix.
void SinCos(double degrees, double& s, double& c)
{
    const double turns = degrees / 90.0;
    if (turns == std::floor(turns)) {
        static constexpr double sines[4] = {0, 1, 0, -1};
        // The inner fmod keeps the sign, so 4 is added and the outer one folds the result into 0
        // to 3: -90 degrees is -1 turns, then 3, giving sine -1 and cosine 0.
        const int q = int(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
        s = sines[q];
        // The cosine is the sine one quarter turn further on.
        c = sines[(q + 1) % 4];
        return;
    }
    const double r = degrees * 3.14159265358979323846 / 180.0;
    s = std::sin(r);
    c = std::cos(r);
}

} // namespace

Matrix::Matrix(float m11, float m12, float m21, float m22, float dx, float dy)
{
    SetElements(m11, m12, m21, m22, dx, dy);
}

void Matrix::GetElements(float m[6]) const
{
    for (int i = 0; i < 6; ++i)
        m[i] = m_[i];
}

void Matrix::SetElements(float m11, float m12, float m21, float m22, float dx, float dy)
{
    m_[0] = m11;
    m_[1] = m12;
    m_[2] = m21;
    m_[3] = m22;
    m_[4] = dx;
    m_[5] = dy;
}

void Matrix::Reset()
{
    SetElements(1, 0, 0, 1, 0, 0);
}

void Matrix::Multiply(const Matrix& other, MatrixOrder order)
{
    // Both operands are loaded before the store, so multiplying a matrix by itself works.
    const Affine self = Load(m_);
    const Affine step = Load(other.m_);
    Store(order == MatrixOrderPrepend ? Compose(step, self) : Compose(self, step), m_);
}

void Matrix::Translate(float dx, float dy, MatrixOrder order)
{
    Multiply(Matrix(1, 0, 0, 1, dx, dy), order);
}

void Matrix::Scale(float sx, float sy, MatrixOrder order)
{
    Multiply(Matrix(sx, 0, 0, sy, 0, 0), order);
}

void Matrix::Rotate(float degrees, MatrixOrder order)
{
    double s, c;
    SinCos(degrees, s, c);
    const Affine self = Load(m_);
    const Affine step{c, s, -s, c, 0, 0};
    Store(order == MatrixOrderPrepend ? Compose(step, self) : Compose(self, step), m_);
}

void Matrix::RotateAt(float degrees, const PointF& centre, MatrixOrder order)
{
    // Prepended steps act last-named first: the centre moves to the origin, the turn happens, the
    // centre moves back. By 90 degrees about (10, 0), (11, 0) goes to (1, 0), (0, 1), then (10,
    // 1). Building the step apart lets order apply to it as a whole.
    Matrix step;
    step.Translate(centre.X, centre.Y);
    step.Rotate(degrees);
    step.Translate(-centre.X, -centre.Y);
    Multiply(step, order);
}

void Matrix::Shear(float shx, float shy, MatrixOrder order)
{
    // shx adds a share of y to x: with shx 0.5 and shy 0, (1, 2) maps to (2, 2).
    Multiply(Matrix(1, shy, shx, 1, 0, 0), order);
}

Status Matrix::Invert()
{
    const Affine a = Load(m_);
    const double det = a.m11 * a.m22 - a.m12 * a.m21;
    if (det == 0 || !std::isfinite(det))
        return InvalidParameter;
    // The offset is carried back through the inverse: scale 2 with dx 10 gives scale 0.5 with dx
    // -20 / 4 = -5, so 12 returns to 1.
    const Affine inv{a.m22 / det, -a.m12 / det, -a.m21 / det, a.m11 / det,
        (a.m21 * a.dy - a.m22 * a.dx) / det, (a.m12 * a.dx - a.m11 * a.dy) / det};
    Store(inv, m_);
    return Ok;
}

bool Matrix::IsInvertible() const
{
    // This must stay the same test as in Invert, so that true here means Invert succeeds.
    const double det = double(m_[0]) * m_[3] - double(m_[1]) * m_[2];
    return det != 0 && std::isfinite(det);
}

bool Matrix::IsIdentity() const
{
    return Equals(Matrix());
}

PointF Matrix::TransformPoint(const PointF& p) const
{
    const Affine a = Load(m_);
    return PointF(float(p.X * a.m11 + p.Y * a.m21 + a.dx), float(p.X * a.m12 + p.Y * a.m22 + a.dy));
}

void Matrix::TransformPoints(PointF* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = TransformPoint(points[i]);
}

void Matrix::TransformVectors(PointF* points, int count) const
{
    const Affine a = Load(m_);
    for (int i = 0; i < count; ++i) {
        // Copied first, because both results need the original X and Y.
        const PointF p = points[i];
        points[i] = PointF(float(p.X * a.m11 + p.Y * a.m21), float(p.X * a.m12 + p.Y * a.m22));
    }
}

bool Matrix::Equals(const Matrix& other) const
{
    // The comparison is exact, with no tolerance: a matrix turned by 30 degrees and back may
    // differ from the identity by rounding.
    for (int i = 0; i < 6; ++i) {
        if (m_[i] != other.m_[i])
            return false;
    }
    return true;
}

} // namespace paint
