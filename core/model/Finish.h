#pragma once
// The lighting values of a texture and the finish's own transformation.

#include <cstdint>
#include <string>

#include "kit/Message.h"
#include "model/ItemList.h"
#include "model/Lazy.h"
#include "model/PovLanguage.h"
#include "model/VectorXYZ.h"

class Finish {
public:
    static constexpr uint32_t kArchiveCode = 5;

    // A flat field bound to its item of the language table, which gives the
    // keyword it is written and read under, POV-Ray's value (where its line
    // is left out) and its ranges; the archive keeps the name earlier
    // versions wrote.
    struct Field {
        const char *keyword;
        float Finish::*field;
        const char *archiveName;
        // Written at POV-Ray's value too: a finish always says these.
        bool always;
        const PovLanguage::Item &Item() const;
    };
    // In the order they are written and archived.
    static const Field *Fields(size_t *count);

    float ambient = 0.2f;
    float diffuse = 0.6f;
    float brilliance = 1.0f;
    float phong = 0.0f;
    float phongSize = 40.0f;  // POV-Ray's own, so what is shown is what renders
    float specular = 0.0f;
    float roughness = 0.05f;
    float metallic = 0.0f;
    float reflection = 0.0f;
    float crand = 0.0f;
    // Kept and archived, but never written: POV-Ray refuses transformations
    // inside a finish block.
    VectorXYZ rotate{VECTOR_TEXTURE_ROTATE, 0.0f, 0.0f, 0.0f};
    VectorXYZ scale{VECTOR_TEXTURE_SCALE, 1.0f, 1.0f, 1.0f};
    VectorXYZ translate{VECTOR_TEXTURE_TRANSLATE, 0.0f, 0.0f, 0.0f};
    // The language's items beyond the fields above (a colored ambient, ...),
    // written after them; one of the keyword of a field stands for it.
    Lazy<FinishItems> items;

    Finish() = default;

    // The "finish { ... }" block after `indent` TABs, always written;
    // ambient, diffuse and roughness always, the others when not neutral.
    std::string Text(signed char indent) const;

    kit::Message Flatten() const;
    // An archive written before phong_size was always rendered as stored
    // (it has no "sizesAsShown") holds 1.0 where POV-Ray rendered 40: such a
    // finish reads as 40, so that it keeps its look.
    int32_t Unflatten(const kit::Message *message);

};
