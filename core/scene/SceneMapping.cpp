/*
 * Turns a parsed scene texture into the model's Texture and refuses, with a reason, what the model
 * has no place for. ToTexture settles the texture-level transformation first, then runs the
 * pigment, normal and finish mappers, and calls itself for the entries of texture maps and for
 * layers. Helpers deep in the mapping throw Refusal; ToTexture catches it for each part and
 * gathers the reasons, so one part's failure does not hide the next one's. The inverse of the
 * texture's transformation is handed down to the parts, whose own transformations already contain
 * it.
 */
#include "scene/SceneMapping.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

#include "model/ImageFile.h"
#include "model/PovLanguage.h"
#include "model/Texture.h"
#include "model/Warp.h"

namespace {

// Thrown with the reason the model cannot hold the texture.
struct Refusal {
    std::string reason;
};

// Narrows a double to the model's float. Infinity and NaN fail the finite test, and a value such
// as 1e39 is past the largest float (about 3.4e38); both throw a Refusal that names `what`. The
// ordinary loss of digits, as for 0.1, is accepted.
float Single(double value, const char *what)
{
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw Refusal{std::string("a ") + what + " out of the model's range"};
    return float(value);
}

// NaN differs from its own floor and is refused by the first test, infinity by the second. The
// bound of 1e9 lies below the int32_t maximum of 2147483647, so the cast cannot overflow.
int32_t Whole(double value, const char *what)
{
    if (value != std::floor(value) || std::fabs(value) > 1e9)
        throw Refusal{std::string("a ") + what + " that is no whole number"};
    return int32_t(value);
}

Color ToColor(const SceneColor &c)
{
    return Color(Single(c[0], "color"), Single(c[1], "color"), Single(c[2], "color"), Single(c[3], "color"),
                 Single(c[4], "color"));
}

// Rounding leaves 1e-15 where a composed rotation has no angle.
float Component(double value)
{
    // NaN fails this comparison too and so reaches Single, which refuses it. What lies nearer to
    // zero than 1e-9 becomes exactly 0, which lets AddSteps recognize a step that changes nothing.
    return std::fabs(value) < 1e-9 ? 0.0f : Single(value, "transformation");
}

// Writes only the coordinates, so the vector keeps the kind it was constructed with.
void SetVector(VectorXYZ *vector, const SceneTransform::Vector &v)
{
    vector->x = Component(v[0]);
    vector->y = Component(v[1]);
    vector->z = Component(v[2]);
}

void AddMatrix(const SceneTransform &transform, TransformList *into)
{
    std::array<float, 12> matrix;
    const std::array<double, 12> values = transform.Values();
    for (size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = Component(values[i]);
    into->AddMatrix(matrix);
}

// The transformation of a part as the model writes it, before the
// texture's: its own rotate, scale and translate when they make it, a
// matrix otherwise (a scale along axes a later rotation turns).
template <class Part>
void SetTransform(const SceneTransform &part, const SceneTransform &textureInverse, Part *into)
{
    // The scene's transformation of a part already includes the texture's, which the model applies
    // once more after the part's; appending the inverse cancels it. A pigment scaled by 3 in a
    // texture then translated by 2 arrives as scale 3, translate 2, and leaves as scale 3 alone.
    const SceneTransform own = part.Then(textureInverse);
    SceneTransform::Vector rotate, scale, translate;
    if (own.Decompose(&rotate, &scale, &translate)) {
        SetVector(&into->rotate, rotate);
        SetVector(&into->scale, scale);
        SetVector(&into->translate, translate);
        return;
    }
    // This path leaves the three vectors untouched, so the matrix stands alone only if they hold
    // neutral values on entry.
    AddMatrix(own, &into->extras.Edit().transforms);
}

// A transformation as steps of a level's list: a rotate, a scale and a
// translate where they make it, each left out where it changes nothing, a
// matrix otherwise.
void AddSteps(const SceneTransform &transform, TransformList *into)
{
    SceneTransform::Vector rotate, scale, translate;
    if (!transform.Decompose(&rotate, &scale, &translate)) {
        AddMatrix(transform, into);
        return;
    }
    const auto add = [into](TransformList::Kind kind, const SceneTransform::Vector &v, double nothing) {
        const float x = Component(v[0]), y = Component(v[1]), z = Component(v[2]);
        // Compared after rounding, so a scale of 1 + 1e-12 counts as 1 and a rotation of 1e-12 as
        // 0.
        if (x != float(nothing) || y != float(nothing) || z != float(nothing))
            into->AddVector(kind, x, y, z);
    };
    // The order matters: Decompose splits a transformation into rotate, then scale, then
    // translate, and the list is applied in the order it is filled.
    add(TransformList::kRotate, rotate, 0);
    add(TransformList::kScale, scale, 1);
    add(TransformList::kTranslate, translate, 0);
}

Warp ToWarp(const SceneWarp &scene)
{
    Warp warp(PovLanguage::FindWarp(scene.keyword));
    const PovLanguage::Pattern *kind = warp.Kind();
    // The count is compared before the loop writes, so the index stays within the values this kind
    // of warp has. Kind() is tested first, as an unknown keyword has no table entry to count by.
    if (kind == nullptr || scene.values.size() != warp.Count())
        throw Refusal{"a warp of " + scene.keyword};
    for (size_t i = 0; i < scene.values.size(); ++i)
        warp.values[i] = Single(scene.values[i], (scene.keyword + " warp value").c_str());
    if (const std::string problem = warp.Problem(); !problem.empty())
        throw Refusal{problem};
    return warp;
}

// The transformations and warps of a part as the model writes them, before
// the texture's: what came before the first warp as the part's own (as
// SetTransform), then each warp and what came after it, as steps.
template <class Part>
void SetTransforms(const ScenePattern &scene, const SceneTransform &textureInverse, Part *into)
{
    // Each warp records the transformation accumulated from the start, not from the warp before
    // it. With warps at A and B and a final C, the part's own transformation is A, and the list
    // becomes warp 1, A undone then B, warp 2, B undone then C with the texture's inverse.
    if (scene.warps.empty()) {
        SetTransform(scene.transform, textureInverse, into);
        return;
    }
    // The texture's inverse must enter exactly once, and it does so in the last stretch below;
    // here an identity is passed.
    SetTransform(scene.warps.front().before, SceneTransform(), into);
    TransformList &steps = into->extras.Edit().transforms;
    for (size_t i = 0; i < scene.warps.size(); ++i) {
        steps.AddWarp(ToWarp(scene.warps[i]));
        SceneTransform undone;
        if (!scene.warps[i].before.Inverse(&undone))
            throw Refusal{"a transformation that cannot be undone"};
        const SceneTransform upTo =
            i + 1 < scene.warps.size() ? scene.warps[i + 1].before : scene.transform.Then(textureInverse);
        const SceneTransform between = undone.Then(upTo);
        if (!between.IsIdentity())
            AddSteps(between, &steps);
    }
}

// The type POV-Ray takes from the name when the model writes no keyword.
std::string TypeOfName(const std::string &path)
{
    // TypeKeyword's answer wins; only without one is the extension used, in lower case. There
    // "wood.JPG" gives "jpeg", while a dot with a '/' behind it belongs to a folder, so
    // "v1.2/wood" gives an empty type.
    const char *keyword = ImageFile::TypeKeyword(path.c_str());
    if (keyword[0] != '\0')
        return keyword;
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return "";
    std::string extension = path.substr(dot + 1);
    for (char &c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "jpg" ? "jpeg" : extension;
}

void SetImage(const ScenePattern &scene, std::string *path, int32_t *mode, int32_t *mapType, int32_t *interpolate)
{
    if (!ImageFile::IsWritable(scene.imagePath) || !ImageFile::Store(path, scene.imagePath))
        throw Refusal{"an image file name the model cannot keep"};
    // The model writes no type keyword, so a type stated in the scene must be the one the name
    // alone leads to. An unstated type needs no check.
    if (!scene.imageType.empty() && scene.imageType != TypeOfName(*path))
        throw Refusal{"an image of type " + scene.imageType + " whose name does not say so"};
    *mode = scene.once ? 1 : 0;
    *mapType = Whole(scene.mapType, "map type");
    *interpolate = Whole(scene.interpolate, "interpolation");
}

// The language's items the model keeps beside a part's fields, for a
// pattern of that keyword ("" for a finish).
void SetItems(const std::vector<SceneItem> &scene, ItemList *into, const std::string &pattern)
{
    for (const SceneItem &item : scene) {
        // The buffer holds ten values. The loop bound keeps a longer item from overrunning it, and
        // the size test that follows refuses such an item before Add is called.
        float values[10] = {};
        for (size_t i = 0; i < item.values.size() && i < 10; ++i)
            values[i] = Single(item.values[i], item.keyword.c_str());
        if (item.values.size() > 10 || !into->Add(item.keyword, values, uint8_t(item.values.size())))
            throw Refusal{item.keyword + " with " + std::to_string(item.values.size()) + " values"};
        // Never written, it would leave the pattern to POV-Ray's own value
        // (or the table's start value) instead.
        if (into->OutOfRange(into->items.back(), pattern))
            throw Refusal{"a " + item.keyword + " outside what POV-Ray takes"};
    }
}

template <class Part>
void SetPatternValues(const ScenePattern &scene, Part *into)
{
    into->turbulence = Single(scene.turbulence, "turbulence");
    into->octaves = Single(scene.octaves, "number of octaves");
    into->omega = Single(scene.omega, "omega");
    into->lambda = Single(scene.lambda, "lambda");
    into->frequency = Single(scene.frequency, "frequency");
    into->phase = Single(scene.phase, "phase");
    if (!scene.items.empty())
        SetItems(scene.items, &into->extras.Edit().items, scene.pattern);
}

// Declared ahead because the mapping is recursive: MapParts calls MapPigment and MapNormal for
// each entry, and both call MapParts for entries of their own. `partsElsewhere` is set when the
// entries belong to the texture and not to this pattern.
void MapPigment(const ScenePattern &scene, const SceneTransform &textureInverse, Pigment *pigment,
                PovLanguage::Use use = PovLanguage::kPigment, bool partsElsewhere = false);
void MapNormal(const ScenePattern &scene, const SceneTransform &textureInverse, Normal *normal);

// Whether `pattern` is one the model holds only with parts (a list,
// average, pigment_pattern), and has them.
bool OfParts(const ScenePattern &scene, PovLanguage::Use use, bool partsElsewhere)
{
    // A pattern that is found but lacks its parts gives false, which MapPigment turns into a
    // refusal ending in "without its parts".
    const PovLanguage::Pattern *found = PovLanguage::FindPattern(scene.pattern, use);
    if (found == nullptr)
        return false;
    if (std::string_view(found->keyword) == "pigment_pattern")
        return !scene.source.empty();
    return (found->entries == PovLanguage::Entries::kList || found->entries == PovLanguage::Entries::kOwn) &&
           (partsElsewhere || !scene.entries.empty());
}

// The entries of a map or list, each part with its own transformation
// (the part's applies to them as written after them).
template <class Part, class Map>
void MapEntries(const std::vector<SceneEntry> &scene, EntryList<Part> *into, Map map)
{
    for (const SceneEntry &entry : scene)
        map(entry.part, &into->Add(Single(entry.value, "map entry's value")));
}

// The parts a pigment's or a normal's pattern blends.
void MapParts(const ScenePattern &scene, PatternParts *parts, bool normal)
{
    // An identity, since an entry carries only its own transformation and has no texture-level one
    // to be taken out.
    const SceneTransform own;
    if (!scene.source.empty())
        MapPigment(scene.source.front().part, own, &parts->source.Add(0));
    if (normal)
        MapEntries(scene.entries, &parts->normals, [&](const ScenePattern &s, Normal *n) { MapNormal(s, own, n); });
    else
        MapEntries(scene.entries, &parts->pigments, [&](const ScenePattern &s, Pigment *p) { MapPigment(s, own, p); });
    for (const auto &[value, height, slope] : scene.slopeMap)
        parts->slopes.push_back({Single(value, "slope map's value"), Single(height, "height"), Single(slope, "slope")});
}

// Chooses the model's type, then fills in values, colors and parts, and sets the transformation
// last. The type is looked up among the model's own names first and in the language table second;
// a pattern found in neither is refused. A plain color returns early, before the pattern fields.
void MapPigment(const ScenePattern &scene, const SceneTransform &textureInverse, Pigment *pigment,
                PovLanguage::Use use, bool partsElsewhere)
{
    const std::string &pattern = scene.pattern;
    if (pattern.empty()) {
        pigment->type = PIGMENT_COLOR;
        pigment->color1 = ToColor(scene.color);
        // A plain color looks the same however it is moved: its transform
        // is kept only where the model can write it.
        try {
            SetTransform(scene.transform, textureInverse, pigment);
        } catch (const Refusal &) {
            // Only a Refusal of the transformation is swallowed; one from ToColor above still
            // leaves the function.
            pigment->rotate = VectorXYZ(VECTOR_TEXTURE_ROTATE, 0, 0, 0);
            pigment->scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 1, 1, 1);
            pigment->translate = VectorXYZ(VECTOR_TEXTURE_TRANSLATE, 0, 0, 0);
        }
        return;
    }
    int type = -1;
    for (int i = 0; i < kPigmentTypeCount; ++i)
        if (pattern == pigmentTypeStrings[i])
            type = i;
    if (type < 0 && (PovLanguage::FindKeyedPattern(pattern, use) != nullptr || OfParts(scene, use, partsElsewhere))) {
        type = PIGMENT_TABLE_PATTERN;
        pigment->extras.Edit().pattern = pattern;
    }
    if (type < 0 || type == PIGMENT_COLOR)
        throw Refusal{"the pattern " + pattern +
                      (PovLanguage::FindPattern(pattern, use) != nullptr ? " without its parts" : "")};
    pigment->type = PigmentType(type);
    SetPatternValues(scene, pigment);
    // The model writes turbulence only with a color map.
    if ((type == PIGMENT_IMAGE_MAP || type == PIGMENT_CHECKER || type == PIGMENT_HEXAGON) && scene.turbulence != 0.0)
        throw Refusal{"turbulence on " + pattern};
    // Color is held in one of three ways: an image with its filter and transmit, the fixed colors
    // of checker and hexagon, or a color map. The last is created even when the scene gives no
    // entries, and is then empty.
    if (type == PIGMENT_IMAGE_MAP) {
        SetImage(scene, &pigment->imagePath, &pigment->mode, &pigment->mapType, &pigment->interpolate);
        pigment->mapFilter = Single(scene.filterAll, "filter");
        pigment->mapTransmit = Single(scene.transmitAll, "transmit");
    } else if ((type == PIGMENT_CHECKER || type == PIGMENT_HEXAGON) && scene.list.size() >= 2) {
        pigment->color1 = ToColor(scene.list.at(0));
        pigment->color2 = ToColor(scene.list.at(1));
        if (type == PIGMENT_HEXAGON)
            pigment->color3 = ToColor(scene.list.at(2));
    } else {
        auto map = std::make_unique<ColorMap>();
        for (const auto &entry : scene.colorMap)
            map->cells.emplace_back(ToColor(entry.second), Single(entry.first, "color map position"));
        pigment->colorMap = std::move(map);
    }
    if (type == PIGMENT_GRADIENT) {
        // The comparison is exact: only the unit vectors x, y and z become an axis letter. <0, 2,
        // 0> points along y but has another length, so it is kept as the "direction" item.
        const auto &g = scene.gradient;
        if (g[0] == 1.0 && g[1] == 0.0 && g[2] == 0.0)
            pigment->direction = 'x';
        else if (g[0] == 0.0 && g[1] == 1.0 && g[2] == 0.0)
            pigment->direction = 'y';
        else if (g[0] == 0.0 && g[1] == 0.0 && g[2] == 1.0)
            pigment->direction = 'z';
        else {
            // Along any other vector: the item, which stands for the axis.
            const float along[3] = {Single(g[0], "gradient"), Single(g[1], "gradient"), Single(g[2], "gradient")};
            pigment->extras.Edit().items.Set("direction", along, 3);
        }
    }
    pigment->mandelIterations = Whole(scene.iterations, "number of iterations");
    if (pigment->mandelIterations > Pigment::kMaxWrittenMandelIterations)
        throw Refusal{"more than " + std::to_string(Pigment::kMaxWrittenMandelIterations) + " iterations"};
    pigment->numberOfArms = Whole(scene.arms, "number of arms");
    pigment->control0 = Single(scene.control0, "control0");
    pigment->control1 = Single(scene.control1, "control1");
    if (!scene.entries.empty() || !scene.source.empty())
        MapParts(scene, &pigment->extras.Edit().parts, false);
    SetTransforms(scene, textureInverse, pigment);
}

// Follows the steps of MapPigment, but an empty pattern means no normal at all, so nothing else is
// filled in, the transformation included. The search leaves out NORMAL_NONE, so its name is not
// taken for a pattern.
void MapNormal(const ScenePattern &scene, const SceneTransform &textureInverse, Normal *normal)
{
    const std::string &pattern = scene.pattern;
    if (pattern.empty()) {
        normal->type = NORMAL_NONE;
        normal->value = 0.0f;
        return;
    }
    int type = -1;
    for (int i = 0; i < kNormalTypeCount; ++i)
        if (pattern == normalTypeStrings[i] && i != NORMAL_NONE)
            type = i;
    if (type < 0 && (PovLanguage::FindKeyedPattern(pattern, PovLanguage::kNormal) != nullptr ||
                     OfParts(scene, PovLanguage::kNormal, false))) {
        type = NORMAL_TABLE_PATTERN;
        normal->extras.Edit().pattern = pattern;
    }
    if (type < 0)
        throw Refusal{"the normal pattern " + pattern};
    normal->type = NormalType(type);
    SetPatternValues(scene, normal);
    // A normal has no fields for quilted's controls: they are its items.
    for (const auto &[keyword, value] : {std::pair("control0", scene.control0), std::pair("control1", scene.control1)})
        if (value != 1.0 && type == NORMAL_TABLE_PATTERN) {
            const float single = Single(value, keyword);
            normal->extras.Edit().items.Set(keyword, &single, 1);
        }
    if (type == NORMAL_BUMP_MAP) {
        if (scene.turbulence != 0.0)
            throw Refusal{"turbulence on a bump map"};
        SetImage(scene, &normal->imagePath, &normal->mode, &normal->mapType, &normal->interpolate);
        normal->bumpSize = Single(scene.amount, "bump size");
        normal->value = 1.0f;  // the model writes no normal at 0
    } else {
        normal->value = Single(scene.amount, "bump amount");
        // A slope map alone also goes through MapParts but leaves the amount as it was read; only
        // entries replace it by 1.
        if (!scene.entries.empty() || !scene.source.empty() || !scene.slopeMap.empty()) {
            MapParts(scene, &normal->extras.Edit().parts, true);
            // The amount of a pattern of normals is theirs; the model writes
            // no normal at 0.
            if (!scene.entries.empty())
                normal->value = 1.0f;
        }
    }
    SetTransforms(scene, textureInverse, normal);
}

void MapFinish(const SceneFinish &scene, Finish *finish)
{
    // The table pairs each keyword with a member pointer, so a field added to Finish::Fields is
    // carried over without a change here.
    size_t count = 0;
    const Finish::Field *fields = Finish::Fields(&count);
    for (size_t i = 0; i < count; ++i)
        (*finish).*fields[i].field = Single(scene.Value(fields[i].keyword), fields[i].keyword);
    if (!scene.items.empty())
        SetItems(scene.items, &finish->items.Edit(), "");
}

}  // namespace

// Returns true only if *reason is still empty at the end. What the reader found unsupported ends
// it at once, before anything is written; from there on reasons are gathered and later parts and
// layers are still tried. The texture must already own a pigment, and a normal and a finish unless
// `scene` is patterned.
bool SceneMapping::ToTexture(const SceneTexture &scene, Texture *texture, std::string *reason)
{
    *reason = scene.Unsupported();
    if (!reason->empty())
        return false;
    try {
        // The texture's own transformation when the model can write it;
        // otherwise each part carries all of it.
        SceneTransform textureLevel = scene.transform;
        SceneTransform::Vector rotate, scale, translate;
        // When the split fails, the texture level becomes an identity, whose inverse changes
        // nothing, so the parts keep the whole transformation. The second Decompose then fills the
        // three vectors with neutral values.
        if (!textureLevel.Decompose(&rotate, &scale, &translate)) {
            textureLevel = SceneTransform();
            textureLevel.Decompose(&rotate, &scale, &translate);
        }
        SceneTransform inverse;
        if (!textureLevel.Inverse(&inverse))
            throw Refusal{"a transformation that cannot be undone"};
        SetVector(&texture->rotate, rotate);
        SetVector(&texture->scale, scale);
        SetVector(&texture->translate, translate);
        // Each part tells what it cannot hold, so that all of it is said.
        std::vector<std::function<void()>> parts = {
            [&] {
                MapPigment(scene.pigment, inverse, texture->pigment.get(),
                           scene.patterned ? PovLanguage::kTexture : PovLanguage::kPigment, !scene.entries.empty());
            },
        };
        if (scene.patterned) {
            parts.emplace_back([&] {
                // Each entry is a full texture and goes through ToTexture again. The first one
                // that fails throws its reasons and ends the loop.
                for (const SceneTextureEntry &entry : scene.entries) {
                    std::string entryReason;
                    Texture &part = texture->extras.Edit().textures.Add(Single(entry.value, "map entry's value"));
                    if (!ToTexture(entry.part, &part, &entryReason))
                        throw Refusal{entryReason};
                }
                if (!texture->IsPatterned())
                    throw Refusal{"a pattern of textures without its textures"};
            });
        } else {
            parts.emplace_back([&] { MapNormal(scene.normal, inverse, texture->normal.get()); });
            parts.emplace_back([&] { MapFinish(scene.finish, texture->finish.get()); });
        }
        for (const auto &part : parts) {
            try {
                part();
            } catch (const Refusal &refusal) {
                AddReason(reason, refusal.reason);
            }
        }
    } catch (const Refusal &refusal) {
        AddReason(reason, refusal.reason);
    }
    if (texture->Depth() > PartNesting::kMaxNesting)
        AddReason(reason, "parts nested deeper than " + std::to_string(PartNesting::kMaxNesting) + " levels");
    // Layers are mapped independently and appended in file order. One that fails is left out and
    // its reason added, so the list is complete only when true is returned.
    for (const SceneTexture &layer : scene.layers) {
        auto over = std::make_unique<Texture>();
        std::string layerReason;
        if (!ToTexture(layer, over.get(), &layerReason))
            AddReason(reason, layerReason);
        else
            texture->extras.Edit().layers.push_back(std::move(over));
    }
    return reason->empty();
}
