#pragma once
// A 3 x 2 affine matrix over row vectors: a point (x, y) maps to
//   (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
// Every composing operation takes an order. Prepend (the default) puts the new operation
// before the matrix: it acts on a point first, so a chain of prepended steps acts last-named
// first. Append puts it after the matrix: it acts last.
//   Matrix m; m.Translate(10, 0); m.Scale(2, 2);      // (1, 1) -> (12, 2): scaled, then moved
//   Matrix m; m.Translate(10, 0); m.Scale(2, 2, MatrixOrderAppend); // (1, 1) -> (22, 2)
// Rotate takes degrees; positive angles turn clockwise on a y-down screen: Rotate(90) maps
// (1, 0) to (0, 1). Elements are floats; each step computes in double.

#include "platform/paint/PaintEnums.h"
#include "platform/paint/PointF.h"

namespace paint {

class Matrix {
public:
    Matrix() = default;
    Matrix(float m11, float m12, float m21, float m22, float dx, float dy);

    // m = {m11, m12, m21, m22, dx, dy}
    void GetElements(float m[6]) const;
    void SetElements(float m11, float m12, float m21, float m22, float dx, float dy);
    float OffsetX() const { return m_[4]; }
    float OffsetY() const { return m_[5]; }
    void Reset();

    void Multiply(const Matrix& other, MatrixOrder order = MatrixOrderPrepend);
    void Translate(float dx, float dy, MatrixOrder order = MatrixOrderPrepend);
    void Scale(float sx, float sy, MatrixOrder order = MatrixOrderPrepend);
    void Rotate(float degrees, MatrixOrder order = MatrixOrderPrepend);
    // Rotation about a centre point instead of the origin.
    void RotateAt(float degrees, const PointF& centre, MatrixOrder order = MatrixOrderPrepend);
    void Shear(float shx, float shy, MatrixOrder order = MatrixOrderPrepend);

    // A singular matrix is left as it was and InvalidParameter is returned.
    Status Invert();
    bool IsInvertible() const;
    bool IsIdentity() const;

    PointF TransformPoint(const PointF& p) const;
    void TransformPoints(PointF* points, int count = 1) const;
    // Vectors ignore the translation part.
    void TransformVectors(PointF* points, int count = 1) const;

    bool Equals(const Matrix& other) const;
    friend bool operator==(const Matrix& a, const Matrix& b) { return a.Equals(b); }

private:
    float m_[6] = {1, 0, 0, 1, 0, 0};
};

} // namespace paint
