/*
 * Holds an affine map as three rows of four numbers that act on column vectors, with the offset in
 * the fourth column. The static builders each start from the identity and fill in one kind of
 * step; Then chains steps in the order they are applied. Inverse and Decompose go the other way
 * and return false when there is no answer, leaving their outputs untouched. Decompose relies on
 * the builders, Then and Near to prove its result, so a change to the rotation order or sign
 * convention in one must be made in the others.
 */
#include "scene/SceneTransform.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
// Relative difference under which two transformations render alike: far
// below what the model's single-precision fields keep.
const double kExact = 1e-9;

double Radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

// Starts as the identity, which the builders count on: they write only the entries that differ
// from it. The fourth row, 0 0 0 1, is implied and not stored.
SceneTransform::SceneTransform()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m_[r][c] = r == c ? 1.0 : 0.0;
}

// Turns about x first, then y, then z, in degrees.
SceneTransform SceneTransform::Rotate(const Vector &degrees)
{
    SceneTransform result;
    for (int axis = 0; axis < 3; ++axis) {
        const double a = Radians(degrees[size_t(axis)]);
        if (a == 0.0)
            continue;
        const double c = std::cos(a), s = std::sin(a);
        SceneTransform step;
        // The two axes that turn, taken cyclically so the sign pattern holds for each axis: for x
        // they are y and z, and 90 degrees takes y to z.
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        step.m_[i][i] = c;
        step.m_[j][j] = c;
        step.m_[i][j] = -s;
        step.m_[j][i] = s;
        result = result.Then(step);
    }
    return result;
}

SceneTransform SceneTransform::Scale(const Vector &factors)
{
    SceneTransform result;
    for (int i = 0; i < 3; ++i)
        result.m_[i][i] = factors[size_t(i)];
    return result;
}

SceneTransform SceneTransform::Translate(const Vector &offset)
{
    SceneTransform result;
    for (int i = 0; i < 3; ++i)
        result.m_[i][3] = offset[size_t(i)];
    return result;
}

SceneTransform SceneTransform::Matrix(const std::array<double, 12> &values)
{
    // POV-Ray multiplies row vectors: its rows are our columns.
    SceneTransform result;
    // The last three values are the offset: values[9] to values[11] land in column 3.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            result.m_[col][row] = values[size_t(row * 3 + col)];
    return result;
}

std::array<double, 12> SceneTransform::Values() const
{
    std::array<double, 12> values{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            values[size_t(row * 3 + col)] = m_[col][row];
    return values;
}

// The product is next times this, so this one acts first. Translating x by 1 and then scaling by 2
// gives an offset of 2; the other order gives 1.
SceneTransform SceneTransform::Then(const SceneTransform &next) const
{
    SceneTransform result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Only the offset column picks up next's own offset, because of the implied fourth
            // row.
            double sum = c == 3 ? next.m_[r][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += next.m_[r][k] * m_[k][c];
            result.m_[r][c] = sum;
        }
    }
    return result;
}

bool SceneTransform::Inverse(SceneTransform *inverse) const
{
    const double(&a)[3][4] = m_;
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (det == 0.0 || !std::isfinite(det))
        return false;
    SceneTransform result;
    double(&b)[3][4] = result.m_;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The cofactor of a[c][r], over the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            b[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
    }
    // Undoes the offset after the linear part: the new offset is minus the inverse matrix times
    // the old one.
    for (int r = 0; r < 3; ++r)
        b[r][3] = -(b[r][0] * a[0][3] + b[r][1] * a[1][3] + b[r][2] * a[2][3]);
    *inverse = result;
    return true;
}

SceneTransform::Vector SceneTransform::Apply(const Vector &point) const
{
    Vector result{};
    for (int r = 0; r < 3; ++r)
        result[size_t(r)] = m_[r][0] * point[0] + m_[r][1] * point[1] + m_[r][2] * point[2] + m_[r][3];
    return result;
}

bool SceneTransform::IsIdentity() const { return Near(SceneTransform()); }

bool SceneTransform::Near(const SceneTransform &other) const
{
    // The tolerance grows with the largest entry of either side but never drops below kExact: an
    // offset of 1000 allows 1e-6 in every entry.
    double size = 1.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            size = std::max(size, std::max(std::fabs(m_[r][c]), std::fabs(other.m_[r][c])));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(m_[r][c] - other.m_[r][c]) <= kExact * size))
                return false;
    return true;
}

// Finds one rotate, scale and translate, in that order, that rebuild this transformation. Null
// outputs are skipped.
bool SceneTransform::Decompose(Vector *rotate, Vector *scale, Vector *translate) const
{
    // M = D R with D diagonal and R a rotation: then M M^T = D^2.
    double scales[3];
    for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (int k = 0; k < 3; ++k)
            sum += m_[i][k] * m_[i][k];
        // A row of zeros, as a zero scale factor leaves, has no direction to recover; the negated
        // test also catches NaN.
        if (!(sum > 0.0) || !std::isfinite(sum))
            return false;
        scales[i] = std::sqrt(sum);
    }
    const double det = m_[0][0] * (m_[1][1] * m_[2][2] - m_[1][2] * m_[2][1]) -
                       m_[0][1] * (m_[1][0] * m_[2][2] - m_[1][2] * m_[2][0]) +
                       m_[0][2] * (m_[1][0] * m_[2][1] - m_[1][1] * m_[2][0]);
    // A scale of <1, -1, 1> thus comes back as <-1, 1, 1> after a turn of 180 degrees about z.
    if (det < 0.0)
        scales[0] = -scales[0];  // a mirror: one negative factor is enough
    double rot[3][3];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            rot[i][k] = m_[i][k] / scales[i];
    // rot = Rz(c) Ry(b) Rx(a).
    double a, b, c;
    const double sinB = -rot[2][0];
    // Rounding can push the sine just past 1, where asin would give NaN.
    b = std::asin(std::max(-1.0, std::min(1.0, sinB)));
    if (std::fabs(sinB) < 1.0 - 1e-12) {
        a = std::atan2(rot[2][1], rot[2][2]);
        c = std::atan2(rot[1][0], rot[0][0]);
    } else {
        // At b = ±90 degrees the x and z turns share one axis and only their combination is known,
        // so z is set to 0 and x takes it all.
        c = 0.0;
        a = std::atan2(-rot[1][2], rot[1][1]);
    }
    const Vector degrees{a * 180.0 / kPi, b * 180.0 / kPi, c * 180.0 / kPi};
    const Vector factors{scales[0], scales[1], scales[2]};
    const Vector offset{m_[0][3], m_[1][3], m_[2][3]};
    // Rows that are not perpendicular, as from an uneven scale followed by a 45 degree turn, still
    // yield numbers above; only rebuilding shows that they do not fit.
    if (!Rotate(degrees).Then(Scale(factors)).Then(Translate(offset)).Near(*this))
        return false;
    if (rotate != nullptr)
        *rotate = degrees;
    if (scale != nullptr)
        *scale = factors;
    if (translate != nullptr)
        *translate = offset;
    return true;
}
