#pragma once
// The pattern values pigments and normals both hold, in fields of the same
// names: turbulence, octaves, omega, lambda, frequency and phase. Archived
// and read back here for both, so the two archives cannot drift apart.

#include <string>

#include "kit/Message.h"

class PatternValues {
public:
    // The items of the pattern `keyword` (none for null), then the
    // element's rotate, scale, translate and ordered transformations, each
    // after `indent` TABs: how both blocks end.
    template <class Element>
    static void AppendItemsAndTransforms(std::string *out, const Element &element, signed char indent,
                                         const char *keyword)
    {
        if (keyword != nullptr)
            *out += element.extras.Get().items.Text(indent, keyword);
        *out += element.rotate.Text(indent);
        *out += element.scale.Text(indent);
        *out += element.translate.Text(indent);
        *out += element.extras.Get().transforms.Text(indent);
    }

    template <class Element>
    static void Flatten(const Element &element, kit::Message *message)
    {
        message->AddFloat("turbulence", element.turbulence);
        message->AddFloat("octaves", element.octaves);
        message->AddFloat("omega", element.omega);
        message->AddFloat("lambda", element.lambda);
        message->AddFloat("phase", element.phase);
        message->AddFloat("frequency", element.frequency);
    }

    // A missing frequency or phase reads as POV-Ray's neutral value (1.0,
    // 0.0); any other missing value keeps what the element holds.
    template <class Element>
    static void Unflatten(const kit::Message &message, Element *element)
    {
        message.FindFloat("turbulence", &element->turbulence);
        message.FindFloat("octaves", &element->octaves);
        message.FindFloat("omega", &element->omega);
        message.FindFloat("lambda", &element->lambda);
        if (message.FindFloat("frequency", &element->frequency) != kit::kOk)
            element->frequency = 1.0f;
        if (message.FindFloat("phase", &element->phase) != kit::kOk)
            element->phase = 0.0f;
    }
};
