#pragma once
// The pattern values pigments and normals both hold, in fields of the same
// names: turbulence, octaves, omega, lambda, frequency and phase. Each is
// bound here, once for both, to its modifier of the language table
// (model/PovLanguage), which gives the keyword it is written under and
// POV-Ray's value, where its line is left out; the archive names it by its
// keyword too, so the two archives cannot drift apart.

#include <array>
#include <string>
#include <string_view>

#include "kit/Message.h"
#include "model/PovLanguage.h"
#include "model/PovText.h"

template <class Element>
struct PatternField {
    const char *keyword;
    float Element::*field;
};

class PatternValues {
public:
    // The items of the pattern `keyword` (none for null), then the
    // element's rotate, scale, translate and ordered transformations, each
    // after `indent` TABs: how both blocks end. A normal (`normal`) writes
    // its own items too.
    template <class Element>
    static void AppendItemsAndTransforms(std::string *out, const Element &element, signed char indent,
                                         const char *keyword, bool normal)
    {
        if (keyword != nullptr)
            *out += element.extras.Get().items.Text(indent, keyword, normal);
        *out += element.rotate.Text(indent);
        *out += element.scale.Text(indent);
        *out += element.translate.Text(indent);
        *out += element.extras.Get().transforms.Text(indent);
    }

    // In the order of the archive, which earlier versions wrote.
    template <class Element>
    static const std::array<PatternField<Element>, 6> &Fields()
    {
        static const std::array<PatternField<Element>, 6> fields = {{{"turbulence", &Element::turbulence},
                                                                     {"octaves", &Element::octaves},
                                                                     {"omega", &Element::omega},
                                                                     {"lambda", &Element::lambda},
                                                                     {"phase", &Element::phase},
                                                                     {"frequency", &Element::frequency}}};
        return fields;
    }

    template <class Element>
    static void Flatten(const Element &element, kit::Message *message)
    {
        for (const PatternField<Element> &f : Fields<Element>())
            message->AddFloat(f.keyword, element.*f.field);
    }

    // A missing frequency or phase (archives written before they were)
    // reads as POV-Ray's value; any other missing value keeps what the
    // element holds.
    template <class Element>
    static void Unflatten(const kit::Message &message, Element *element)
    {
        for (const PatternField<Element> &f : Fields<Element>())
            if (message.FindFloat(f.keyword, &(element->*f.field)) != kit::kOk &&
                (std::string_view(f.keyword) == "frequency" || std::string_view(f.keyword) == "phase"))
                element->*f.field = float(PovLanguage::PatternModifiers().Find(f.keyword)->byDefault[0]);
    }

    // The lines that follow a colour map: every value but the turbulence, in
    // the table's order, each left out at POV-Ray's value. Without
    // `turbulenceValues` the values that shape a turbulence (those of the
    // turbulence warp: octaves, omega, lambda) are left out too.
    template <class Element>
    static void AppendText(const Element &element, std::string *out, const std::string &prefix, bool turbulenceValues)
    {
        const PovLanguage::Items shaping = PovLanguage::FindWarp("turbulence")->items;
        for (const PovLanguage::Item &item : PovLanguage::PatternModifiers())
            for (const PatternField<Element> &f : Fields<Element>()) {
                const float value = element.*f.field;
                if (item.keyword != std::string_view(f.keyword) || std::string_view(f.keyword) == "turbulence" ||
                    value == float(item.byDefault[0]) || (!turbulenceValues && shaping.Find(f.keyword) != nullptr))
                    continue;
                PovText::AppendLine(out, prefix, f.keyword, value);
            }
    }
};
