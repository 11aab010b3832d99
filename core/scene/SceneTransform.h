#pragma once
// An affine transformation as POV-Ray composes them (p' = M p + t), and the
// test whether it can be written as the model writes one: a rotate, then a
// scale, then a translate.

#include <array>

class SceneTransform {
public:
    using Vector = std::array<double, 3>;

    SceneTransform();  // the identity

    // POV-Ray's rotate <x, y, z> (degrees: about x, then y, then z), scale
    // and translate.
    static SceneTransform Rotate(const Vector &degrees);
    static SceneTransform Scale(const Vector &factors);
    static SceneTransform Translate(const Vector &offset);
    // matrix <m00, m01, m02, m10, ..., m32>, rows as POV-Ray gives them.
    static SceneTransform Matrix(const std::array<double, 12> &values);

    // The values Matrix takes for this transformation.
    std::array<double, 12> Values() const;

    // This one, then `next`.
    SceneTransform Then(const SceneTransform &next) const;
    // False when the matrix cannot be inverted.
    bool Inverse(SceneTransform *inverse) const;
    bool IsIdentity() const;
    Vector Apply(const Vector &point) const;
    // Alike to rounding, entry by entry.
    bool Near(const SceneTransform &other) const;

    // The rotate, scale and translate that make exactly this transformation
    // (to rounding), when there are such; false otherwise (a shear, or a
    // scale along axes the rotation does not keep).
    bool Decompose(Vector *rotate, Vector *scale, Vector *translate) const;

private:
    double m_[3][4];
};
