#pragma once
// The transformations of one level of a texture (the texture, its pigment,
// its normal) beyond its own rotate, scale and translate: any number of
// steps, applied in the order kept, each a rotate, scale, translate, an
// affine matrix or a warp, so that any transformation is written back
// exactly as the model holds it, and a warp keeps its place among them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/Message.h"
#include "model/Warp.h"

class TransformList {
public:
    static constexpr uint32_t kArchiveCode = 11;
    static constexpr uint32_t kStepArchiveCode = 12;

    enum Kind : int32_t { kRotate = 0, kScale = 1, kTranslate = 2, kMatrix = 3, kWarp = 4 };

    struct Step {
        Kind kind = kRotate;
        // A vector in the first three; a matrix in POV-Ray's order, rows
        // of three: <m00, m01, m02, m10, ..., m32>.
        std::array<float, 12> values{};
        // Of a kWarp step; no warp in the others.
        Warp warp;
    };

    std::vector<Step> steps;

    bool empty() const { return steps.empty(); }
    // The same steps in the same order, values bit for bit: what undo must
    // bring back.
    bool operator==(const TransformList &other) const;
    bool operator!=(const TransformList &other) const { return !(*this == other); }
    void AddVector(Kind kind, float x, float y, float z);
    void AddMatrix(const std::array<float, 12> &values);
    void AddWarp(const Warp &warp);
    bool HasWarps() const;

    // Where a level writes its warps: a plain texture takes none (POV-Ray
    // stops at a warp there), a pigment and a normal do.
    enum class Warps : uint8_t { kWritten, kLeftOut };

    // One line per step after `indent` TABs. A step POV-Ray could not read
    // (NaN or an infinity in it) is left out; a scale of 0 along an axis is
    // written as 1, as POV-Ray takes it, and a matrix that cannot be
    // undone (POV-Ray stops at one) or has a column of nothing (it warns)
    // is left out too, and so is a warp POV-Ray would not take
    // (Warp::Problem) or one where `warps` leaves them out.
    std::string Text(signed char indent, Warps warps = Warps::kWritten) const;

    kit::Message Flatten() const;
    // Adds the archived steps after those held; steps of no kind this
    // version knows are dropped.
    int32_t Unflatten(const kit::Message *message);
};
