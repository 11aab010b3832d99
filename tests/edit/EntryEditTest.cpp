// Parts inside maps and lists: a path reaches an entry however deep it
// lies, a field edit through it changes that entry alone, and the steps of
// an entry strip (add, duplicate, delete, move, value, a pattern's start)
// are each one step, undone bit for bit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "edit/EditSession.h"
#include "edit/PartEntries.h"
#include "edit/Stroke.h"
#include "model/Texture.h"

namespace {

std::string Bytes(const Texture &texture) { return texture.Flatten().Flatten(); }

// A texture_map of two textures, the second with a pigment map of three
// pigments (turbulence 0.1, 0.2, 0.3), the last of which is pigment_pattern
// over a pigment of turbulence 0.9; the texture's own normal has a normal
// map of one.
std::unique_ptr<Texture> Nested()
{
    auto texture = std::make_unique<Texture>("Nested");
    texture->pigment->type = PIGMENT_GRADIENT;
    auto &textures = texture->extras.Edit().textures;
    textures.Add(0.0f);
    Texture &second = textures.Add(1.0f);
    second.pigment->type = PIGMENT_MARBLE;
    for (float turbulence : {0.1f, 0.2f, 0.3f})
        second.pigment->extras.Edit().parts.pigments.Add(turbulence).turbulence = turbulence;
    Pigment &third = second.pigment->extras.Edit().parts.pigments.PartAt(2);
    third.type = PIGMENT_TABLE_PATTERN;
    third.extras.Edit().pattern = "pigment_pattern";
    third.extras.Edit().parts.source.Add(0.0f).turbulence = 0.9f;
    texture->normal->type = NORMAL_BUMPS;
    texture->normal->value = 0.5f;
    texture->normal->extras.Edit().parts.normals.Add(0.0f).value = 0.25f;
    return texture;
}

using Kind = PartPath::Kind;

const PartPath kSecond = PartPath().Then(Kind::kTextureEntry, 1);
const PartPath kMiddle = kSecond.Then(Kind::kPigmentEntry, 1);

class EntryEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.Insert(Nested().release(), list.NewPlace());
        texture = list.Textures()[0];
        session = std::make_unique<EditSession>(&list);
        session->Select(texture);
    }
    void TearDown() override { session.reset(); }
    Texture &Second() { return texture->extras.Edit().textures.PartAt(1); }
    const EntryList<Pigment> &Pigments() { return Second().pigment->extras.Get().parts.pigments; }

    TextureList list;
    Texture *texture = nullptr;
    std::unique_ptr<EditSession> session;
};

TEST_F(EntryEditTest, APathFindsTheEntryItNamesAndNothingWhereThereIsNone)
{
    struct Case {
        PartPath path;
        const char *found;  // "texture", "pigment", "normal" or "" for nothing
        float turbulence;   // of the pigment found
        std::vector<std::string> names;
    } cases[] = {
        {kSecond, "texture", 0.0f, {"Texture map 2"}},
        {kMiddle, "pigment", 0.2f, {"Texture map 2", "Pigment map 2"}},
        {kSecond.Then(Kind::kPigmentEntry, 2).Then(Kind::kPatternPigment), "pigment", 0.9f,
         {"Texture map 2", "Pigment map 3", "Pattern pigment"}},
        {PartPath().Then(Kind::kNormalEntry, 0), "normal", 0.0f, {"Normal map 1"}},
        // An index past the list, a step the part cannot take, a layer of
        // a pigment: nothing.
        {kSecond.Then(Kind::kPigmentEntry, 3), "", 0.0f, {}},
        {kMiddle.Then(Kind::kNormalEntry, 0), "", 0.0f, {}},
        {kMiddle.Then(Kind::kLayer, 0), "", 0.0f, {}},
        {PartPath().Then(Kind::kTextureEntry, 2), "", 0.0f, {}},
    };
    for (const Case &c : cases) {
        const PartAt at = c.path.Find(*texture);
        const std::string found = at.texture != nullptr ? "texture"
                                  : at.pigment != nullptr ? "pigment"
                                  : at.normal != nullptr  ? "normal"
                                                          : "";
        EXPECT_EQ(found, c.found) << testing::PrintToString(c.names);
        if (found == "pigment") {
            EXPECT_EQ(at.pigment->turbulence, c.turbulence);
        }
        if (found == "texture") {
            EXPECT_EQ(at.texture, &Second());
        }
        if (!found.empty()) {
            EXPECT_EQ(c.path.Names(*texture), c.names);
        }
    }
    // Looking does not give a part extras it had none of.
    Texture plain;
    EXPECT_FALSE(PartPath().Then(Kind::kPigmentEntry, 0).Find(plain).Found());
    EXPECT_TRUE(plain.pigment->extras.empty());
}

TEST_F(EntryEditTest, AFieldTwoLevelsDownIsOneStepOnThatEntryAlone)
{
    ASSERT_TRUE(session->SelectPart(kMiddle));
    EXPECT_EQ(session->CurrentPart(), nullptr) << "a pigment alone is no texture";
    const std::string before = Bytes(*texture);
    const Field<float> turbulence(&OfPigment<&Pigment::turbulence>);
    const uint32_t drag = NewStroke();
    ASSERT_TRUE(session->Set("Turbulence", turbulence, 0.6f, drag));
    ASSERT_TRUE(session->Set("Turbulence", turbulence, 0.7f, drag));
    EXPECT_EQ(session->UndoCount(), 1u);
    EXPECT_EQ(Pigments().PartAt(1).turbulence, 0.7f);
    EXPECT_EQ(Pigments().PartAt(0).turbulence, 0.1f);
    EXPECT_EQ(Second().pigment->turbulence, 0.0f);
    // A texture's field has no place in a pigment: no step.
    EXPECT_FALSE(session->Set("Turbulence", &InPigment<&Pigment::turbulence>, 0.5f));

    session->SelectPart(PartPath());
    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(Bytes(*texture), before);
    EXPECT_EQ(session->CurrentPath(), kMiddle) << "undo shows the part it changed";
}

TEST_F(EntryEditTest, StripStepsAreOneStepEachAndUndoneBitForBit)
{
    const PartEntries entries(PartRef(texture, kSecond), PartEntries::Of::kPigments);
    ASSERT_TRUE(entries.Found());
    ASSERT_EQ(entries.Count(), 3u);
    EXPECT_EQ(entries.PathOf(1), kMiddle);
    EXPECT_EQ(entries.EntryAt(1).pigment, &Pigments().PartAt(1));

    struct Case {
        const char *name;
        std::unique_ptr<Edit> step;
        std::string turbulences;  // the entries' turbulences after it, in tenths
        std::vector<float> values;
    };
    Case cases[] = {
        {"Add entry", entries.Add(0), "1023", {0.1f, 0.15f, 0.2f, 0.3f}},
        {"Duplicate entry", entries.Duplicate(2), "1233", {0.1f, 0.2f, 0.3f, 0.3f}},
        {"Delete entry", entries.Delete(0), "23", {0.2f, 0.3f}},
        {"Move entry", entries.Move(2, 0), "312", {0.3f, 0.1f, 0.2f}},
        {"Entry value", entries.SetValue(1, 0.75f), "123", {0.1f, 0.75f, 0.3f}},
        {"Pigment kind", entries.Start("Pigment kind", 2), "00", {0.0f, 1.0f}},
    };
    const std::string before = Bytes(*texture);
    for (Case &c : cases) {
        ASSERT_NE(c.step, nullptr) << c.name;
        EXPECT_STREQ(c.step->Name(), c.name);
        ASSERT_TRUE(session->Apply(std::move(c.step))) << c.name;
        std::string turbulences;
        std::vector<float> values;
        for (const auto &entry : Pigments().entries) {
            turbulences += std::to_string(int(entry.part->turbulence * 10 + 0.5f));
            values.push_back(entry.value);
        }
        EXPECT_EQ(turbulences, c.turbulences) << c.name;
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(session->CurrentPath(), kSecond) << "the part holding the list: " << c.name;
        ASSERT_TRUE(session->Undo());
        EXPECT_EQ(Bytes(*texture), before) << c.name;
    }
    // The entries a pattern starts with tell apart: black to white.
    session->Apply(entries.Start("Pigment kind", 3));
    EXPECT_EQ(Pigments().PartAt(0).color1.red, 0.0f);
    EXPECT_EQ(Pigments().PartAt(2).color1.red, 1.0f);

    // Nothing to do: no step.
    EXPECT_EQ(entries.Delete(3), nullptr);
    EXPECT_EQ(entries.Move(0, 3), nullptr);
    EXPECT_EQ(entries.SetValue(5, 0.5f), nullptr);
    EXPECT_EQ(PartEntries(PartRef(texture, kMiddle), PartEntries::Of::kTextures).Add(0), nullptr)
        << "a pigment holds no textures";
}

TEST_F(EntryEditTest, ADraggedValueIsOneStepAndAFullListTakesNoMore)
{
    const PartEntries entries(PartRef(texture, kSecond), PartEntries::Of::kPigments);
    const uint32_t drag = NewStroke();
    for (float value : {0.3f, 0.4f, 0.5f})
        session->Apply(entries.SetValue(0, value, drag));
    EXPECT_EQ(session->UndoCount(), 1u);
    EXPECT_EQ(Pigments().entries[0].value, 0.5f);

    for (size_t i = Pigments().size(); i < PartNesting::kMaxEntries; ++i)
        Second().pigment->extras.Edit().parts.pigments.Add(1.0f);
    EXPECT_EQ(entries.Add(0), nullptr);
    EXPECT_EQ(entries.Duplicate(0), nullptr);
}

}  // namespace
