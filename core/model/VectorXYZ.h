#pragma once
// One transformation (rotate, scale or translate) of a texture or of one of
// its parts. Inside the model only the kind matters; the owner variants let
// the transformation editor find the vector it edits.

#include <cstdint>
#include <string>

#include "kit/Message.h"

enum VectorType : int32_t {
    VECTOR_UNDEF = 0,
    VECTOR_TEXTURE_ROTATE = 1,
    VECTOR_PIGMENT_ROTATE = 2,
    VECTOR_NORMAL_ROTATE = 3,
    VECTOR_FINISH_ROTATE = 4,
    VECTOR_TEXTURE_SCALE = 5,
    VECTOR_PIGMENT_SCALE = 6,
    VECTOR_NORMAL_SCALE = 7,
    VECTOR_FINISH_SCALE = 8,
    VECTOR_TEXTURE_TRANSLATE = 9,
    VECTOR_PIGMENT_TRANSLATE = 10,
    VECTOR_NORMAL_TRANSLATE = 11,
    VECTOR_FINISH_TRANSLATE = 12,
};

class VectorXYZ {
public:
    static constexpr uint32_t kArchiveCode = 6;

    VectorType type = VECTOR_UNDEF;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    VectorXYZ() = default;
    VectorXYZ(VectorType type, float x, float y, float z);

    // "rotate <x, y, z>\n" and so on after `indent` TABs; empty when the
    // vector changes nothing, has no kind or holds NaN or an infinity. A
    // scale of 0 along an axis is written as 1, which POV-Ray uses instead.
    std::string Text(signed char indent) const;

    // The archive holds x, y and z; the type belongs to the owner.
    kit::Message Flatten() const;
    int32_t Unflatten(const kit::Message *message);
};
