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

// A field of a part (`Part`: &Texture::pigment, &Texture::normal or
// &Texture::finish).
template <auto Part, auto Member>
auto *InPart(Texture &texture)
{
    return &((*(texture.*Part)).*Member);
}

template <auto Member>
auto *InPigment(Texture &texture)
{
    return InPart<&Texture::pigment, Member>(texture);
}

template <auto Member>
auto *InNormal(Texture &texture)
{
    return InPart<&Texture::normal, Member>(texture);
}

template <auto Member>
auto *InFinish(Texture &texture)
{
    return InPart<&Texture::finish, Member>(texture);
}

template <auto Member>
auto *InTexture(Texture &texture)
{
    return &(texture.*Member);
}

// A float inside a value of a part: a transform's component
// (&Pigment::rotate, &VectorXYZ::x) or a color's channel (&Pigment::color1,
// &Color::red).
template <auto Part, auto Member, auto Component>
float *InPartValue(Texture &texture)
{
    return &(((*(texture.*Part)).*Member).*Component);
}

template <auto Member, auto Component>
float *InTextureValue(Texture &texture)
{
    return &((texture.*Member).*Component);
}
