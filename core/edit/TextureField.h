#pragma once
// Where a value lives in a texture: a function that finds the field in any
// texture, made from member pointers at compile time so that every field has
// exactly one such function. Two edits of the same field compare equal by
// that function, which is how a drag's steps are merged into one.
//
//   FieldAt<float> turbulence = &InPigment<&Pigment::turbulence>;
//   *turbulence(texture) = 0.5f;

#include "model/Texture.h"

template <class T>
using FieldAt = T *(*)(Texture &);

template <auto Member>
auto *InPigment(Texture &texture)
{
    return &(*texture.pigment.*Member);
}

template <auto Member>
auto *InNormal(Texture &texture)
{
    return &(*texture.normal.*Member);
}

template <auto Member>
auto *InFinish(Texture &texture)
{
    return &(*texture.finish.*Member);
}

template <auto Member>
auto *InTexture(Texture &texture)
{
    return &(texture.*Member);
}

// A component (&VectorXYZ::x, y or z) of one of a part's transforms.
template <auto Part, auto Vector, auto Component>
float *InPartVector(Texture &texture)
{
    return &((*(texture.*Part)).*Vector.*Component);
}

template <auto Vector, auto Component>
float *InTextureVector(Texture &texture)
{
    return &(texture.*Vector.*Component);
}
