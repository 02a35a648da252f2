#pragma once
// Colour adjustment applied to a picture as it is drawn: a 5 x 5 colour matrix over row
// vectors (r, g, b, a, 1) with channels from 0 to 1; row 5 adds a constant. A matrix that is
// the identity except m[3][3] only scales the picture's alpha (the opacity of a picture graphic).

namespace paint {

struct ColorMatrix {
    float m[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
};

class ImageAttributes {
public:
    void SetColorMatrix(const ColorMatrix& matrix)
    {
        matrix_ = matrix;
        hasMatrix_ = true;
    }
    void ClearColorMatrix() { hasMatrix_ = false; }
    bool HasColorMatrix() const { return hasMatrix_; }
    const ColorMatrix& GetColorMatrix() const { return matrix_; }

    // The alpha factor when the matrix does nothing else, else a negative number.
    float AlphaFactorOnly() const;

private:
    ColorMatrix matrix_;
    bool hasMatrix_ = false;
};

} // namespace paint
