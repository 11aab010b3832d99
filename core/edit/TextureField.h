#pragma once
// Where a value lives in a texture: a function that finds the field in any
// texture, made from member pointers at compile time so that every field has
// exactly one such function. Two edits of the same field compare equal by
// that function, which is how a drag's steps are merged into one.
//
//   FieldAt<float> turbulence = &InPigment<&Pigment::turbulence>;
//   *turbulence(texture) = 0.5f;

#include "edit/PartPath.h"
#include "model/Texture.h"

template <class T>
using FieldAt = T *(*)(Texture &);
// The same for a part that is a pigment or a normal alone (an entry of a
// pigment map or a normal map; a texture's own pigment too).
template <class T>
using PigmentFieldAt = T *(*)(Pigment &);
template <class T>
using NormalFieldAt = T *(*)(Normal &);

// A field of whatever part a path ends at: a texture's (FieldAt), a
// pigment's or a normal's. Made from any of the three, so every FieldAt
// of today is one; equal when made from the same function.
// For a parameter of a field that its value's type decides (Set("Phong",
// &InFinish<&Finish::phong>, 0.5f)): not deduced from the field itself.
template <class T>
struct FieldOf {
    using Type = T;
};

template <class T>
class Field {
public:
    constexpr Field() = default;
    constexpr Field(FieldAt<T> in) : texture_(in) {}          // NOLINT(google-explicit-constructor)
    constexpr Field(PigmentFieldAt<T> in) : pigment_(in) {}   // NOLINT(google-explicit-constructor)
    constexpr Field(NormalFieldAt<T> in) : normal_(in) {}     // NOLINT(google-explicit-constructor)
    // Whether it names any field.
    constexpr explicit operator bool() const { return texture_ != nullptr || pigment_ != nullptr || normal_ != nullptr; }

    // The field in `part`, or null when the part is not of the field's kind
    // (a texture's field in a pigment alone) or nothing was found.
    T *In(const PartAt &part) const
    {
        if (texture_ != nullptr)
            return part.texture != nullptr ? texture_(*part.texture) : nullptr;
        if (pigment_ != nullptr)
            return part.pigment != nullptr ? pigment_(*part.pigment) : nullptr;
        if (normal_ != nullptr)
            return part.normal != nullptr ? normal_(*part.normal) : nullptr;
        return nullptr;
    }
    bool operator==(const Field &other) const
    {
        return texture_ == other.texture_ && pigment_ == other.pigment_ && normal_ == other.normal_;
    }
    bool operator!=(const Field &other) const { return !(*this == other); }

private:
    FieldAt<T> texture_ = nullptr;
    PigmentFieldAt<T> pigment_ = nullptr;
    NormalFieldAt<T> normal_ = nullptr;
};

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

// A field of a pigment or a normal alone, wherever it stands (a texture's
// own, or an entry of a map): &OfPigment<&Pigment::turbulence>.
template <auto Member>
auto *OfPigment(Pigment &pigment)
{
    return &(pigment.*Member);
}
template <auto Member>
auto *OfNormal(Normal &normal)
{
    return &(normal.*Member);
}

// A float inside a value of a pigment or a normal alone: a colour's channel
// (&Pigment::color1, &Color::red), a vector's component.
template <auto Member, auto Component>
float *OfPigmentValue(Pigment &pigment)
{
    return &((pigment.*Member).*Component);
}
template <auto Member, auto Component>
float *OfNormalValue(Normal &normal)
{
    return &((normal.*Member).*Component);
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
