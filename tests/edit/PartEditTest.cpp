// Steps on a part inside a library texture (a layer): they change that part
// alone, the document hears of the library texture, drags merge only on the
// same part, and the part being edited follows undo and redo.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edit/ColorMapEdit.h"
#include "edit/EditSession.h"
#include "edit/LayerEdit.h"
#include "edit/Stroke.h"
#include "model/Texture.h"

namespace {

std::string Bytes(const Texture &texture) { return texture.Flatten().Flatten(); }

struct Recorder : EditObserver {
    std::vector<EditChange> changes;
    void SessionChanged(const EditChange &change) override { changes.push_back(change); }
};

const FieldAt<float> kTurbulence = &InPigment<&Pigment::turbulence>;

class PartEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.Insert(new Texture("Stack"), list.NewPlace());
        stack = list.Textures()[0];
        for (float turbulence : {0.1f, 0.2f, 0.3f}) {
            auto layer = LayerEdit::NewLayer();
            layer->pigment->turbulence = turbulence;
            stack->extras.Edit().layers.push_back(std::move(layer));
        }
        session = std::make_unique<EditSession>(&list);
        session->AddObserver(&recorder);
        session->Select(stack);
    }
    void TearDown() override { session.reset(); }
    Texture &Layer(size_t i) { return *stack->extras.Get().layers[i]; }
    // The layers' turbulences bottom to top, in tenths: "123".
    std::string Turbulences() const
    {
        std::string digits;
        for (const auto &layer : stack->extras.Get().layers)
            digits += std::to_string(int(layer->pigment->turbulence * 10 + 0.5f));
        return digits;
    }

    TextureList list;
    Texture *stack = nullptr;
    std::unique_ptr<EditSession> session;
    Recorder recorder;
};

TEST_F(PartEditTest, AFieldOfALayerIsItsStepAndTheLibraryTextureIsTheOneTold)
{
    ASSERT_TRUE(session->SelectPart(PartPath::Layer(1)));
    EXPECT_EQ(session->CurrentPart(), &Layer(1));
    recorder.changes.clear();
    const std::string before = Bytes(*stack);

    ASSERT_TRUE(session->Set("Turbulence", kTurbulence, 0.9f));
    EXPECT_EQ(Layer(1).pigment->turbulence, 0.9f);
    EXPECT_EQ(Layer(0).pigment->turbulence, 0.1f);
    EXPECT_EQ(stack->pigment->turbulence, 0.0f);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].texture, stack);
    EXPECT_EQ(recorder.changes[0].edit->Target(), stack);

    // A pigment's own field reaches the layer's pigment through the same path.
    const PigmentFieldAt<float> omega = &OfPigment<&Pigment::omega>;
    ASSERT_TRUE(session->Set("Omega", Field<float>(omega), 0.25f));
    EXPECT_EQ(Layer(1).pigment->omega, 0.25f);

    session->Undo();
    session->Undo();
    EXPECT_EQ(Bytes(*stack), before);
    // A part the texture does not hold selects nothing.
    EXPECT_FALSE(session->SelectPart(PartPath::Layer(3)));
    EXPECT_EQ(session->CurrentPath(), PartPath::Layer(1));
}

TEST_F(PartEditTest, ADragMergesOnItsOwnPartOnly)
{
    const uint32_t drag = NewStroke();
    session->SelectPart(PartPath::Layer(0));
    session->Set("Turbulence", kTurbulence, 0.5f, drag);
    session->Set("Turbulence", kTurbulence, 0.6f, drag);
    EXPECT_EQ(session->UndoCount(), 1u);
    // The same field and stroke on another layer (or on the texture itself)
    // is a step of its own.
    session->SelectPart(PartPath::Layer(2));
    session->Set("Turbulence", kTurbulence, 0.7f, drag);
    session->SelectPart(PartPath());
    session->Set("Turbulence", kTurbulence, 0.8f, drag);
    EXPECT_EQ(session->UndoCount(), 3u);
    EXPECT_EQ(Layer(0).pigment->turbulence, 0.6f);
    EXPECT_EQ(Layer(2).pigment->turbulence, 0.7f);
    EXPECT_EQ(stack->pigment->turbulence, 0.8f);
}

// A path goes into the entries of maps too: a texture map's entry, its
// pigment's pigment map entry, a normal's entry, pigment_pattern's pigment.
// Steps there change that part alone; a path past an entry finds nothing.
TEST_F(PartEditTest, APathReachesEntriesOfMapsAndTheirParts)
{
    Texture &mapped = Layer(1);
    mapped.pigment->type = PIGMENT_CHECKER;
    mapped.extras.Edit().textures.Add(0);
    Texture &entry = mapped.extras.Edit().textures.Add(0);
    Pigment &inner = entry.pigment->extras.Edit().parts.pigments.Add(0.5f);
    Pigment &source = inner.extras.Edit().parts.source.Add(0);
    Normal &bumps = entry.normal->extras.Edit().parts.normals.Add(0.3f);
    using Kind = PartPath::Kind;
    const PartPath toEntry = PartPath::Layer(1).Then(Kind::kTextureEntry, 1);
    const PartPath toInner = toEntry.Then(Kind::kPigmentEntry, 0);
    EXPECT_EQ(toEntry.FindTexture(*stack), &entry);
    EXPECT_EQ(toEntry.Find(*stack).pigment, entry.pigment.get());
    EXPECT_EQ(toInner.Find(*stack).pigment, &inner);
    EXPECT_EQ(toInner.Find(*stack).texture, nullptr);
    EXPECT_EQ(toInner.Then(Kind::kPatternPigment).Find(*stack).pigment, &source);
    EXPECT_EQ(toEntry.Then(Kind::kNormalEntry, 0).Find(*stack).normal, &bumps);
    // Named as the user sees them: a checker takes a list of textures.
    EXPECT_EQ(toInner.Names(*stack), (std::vector<std::string>{"Layer 2", "Texture 2", "Pigment map 1"}));
    for (const PartPath &nowhere : {toEntry.Then(Kind::kPigmentEntry, 1), toInner.Then(Kind::kNormalEntry, 0),
                                    PartPath::Layer(1).Then(Kind::kTextureEntry, 2), toInner.Then(Kind::kLayer, 0)})
        EXPECT_FALSE(nowhere.Find(*stack).Found());

    const std::string before = Bytes(*stack);
    ASSERT_TRUE(session->SelectPart(toInner));
    EXPECT_FALSE(session->SelectPart(toInner.Then(Kind::kPigmentEntry, 0)));
    ASSERT_TRUE(session->Set("Omega", Field<float>(&OfPigment<&Pigment::omega>), 0.25f));
    EXPECT_EQ(inner.omega, 0.25f);
    EXPECT_EQ(entry.pigment->omega, 0.5f);
    session->SelectPart(PartPath());
    session->Undo();
    EXPECT_EQ(Bytes(*stack), before);
    EXPECT_EQ(session->CurrentPath(), toInner);
}

TEST_F(PartEditTest, UndoAndRedoMakeThePartTheyChangeCurrent)
{
    session->SelectPart(PartPath::Layer(2));
    session->Set("Turbulence", kTurbulence, 0.9f);
    // The user goes back to the texture itself, then to another texture.
    session->SelectPart(PartPath());
    list.Insert(new Texture("Other"), list.NewPlace());
    session->Select(list.Textures()[1]);
    recorder.changes.clear();

    session->Undo();
    EXPECT_EQ(session->Current(), stack);
    EXPECT_EQ(session->CurrentPath(), PartPath::Layer(2));
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_TRUE(recorder.changes[0].what & Edit::kPart);
    session->SelectPart(PartPath());
    session->Redo();
    EXPECT_EQ(session->CurrentPath(), PartPath::Layer(2));
}

// Each step of the stack: what it does, the part current after it and after
// its undo, bit for bit back.
TEST_F(PartEditTest, LayerStepsAreUndoneBitForBitAndSelectTheLayerTheyChange)
{
    struct Case {
        const char *what;
        std::function<std::unique_ptr<Edit>(Texture *)> step;
        const char *after;     // Turbulences()
        int32_t layerAfter;    // -1: the texture itself
        int32_t layerUndone;
    };
    const Case cases[] = {
        {"add on top", [](Texture *t) { return LayerEdit::Add("Add layer", t, 3, LayerEdit::NewLayer()); }, "1230",
         3, 2},
        {"duplicate the lowest over it",
         [](Texture *t) { return LayerEdit::Add("Duplicate layer", t, 1, LayerEdit::CopyAsLayer(*t->extras.Get().layers[0])); },
         "1123", 1, 0},
        {"delete the middle", [](Texture *t) { return LayerEdit::Delete(t, 1); }, "13", 0, 1},
        {"move the lowest to the top", [](Texture *t) { return LayerEdit::Move(t, 0, 2); }, "231", 2, 0},
        {"move the top down", [](Texture *t) { return LayerEdit::Move(t, 2, 1); }, "132", 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        session->SelectPart(c.layerUndone < 0 ? PartPath() : PartPath::Layer(size_t(c.layerUndone)));
        const std::string before = Bytes(*stack);
        ASSERT_TRUE(session->Apply(c.step(stack)));
        EXPECT_EQ(Turbulences(), c.after);
        EXPECT_EQ(session->CurrentPath(), c.layerAfter < 0 ? PartPath() : PartPath::Layer(size_t(c.layerAfter)));
        session->Undo();
        EXPECT_EQ(Bytes(*stack), before);
        EXPECT_EQ(session->CurrentPath(), c.layerUndone < 0 ? PartPath() : PartPath::Layer(size_t(c.layerUndone)));
        session->Redo();
        EXPECT_EQ(Turbulences(), c.after);
        session->Undo();
    }
    // Steps that would change nothing are none.
    EXPECT_FALSE(session->Apply(LayerEdit::Delete(stack, 3)));
    EXPECT_FALSE(session->Apply(LayerEdit::Move(stack, 1, 1)));
    EXPECT_FALSE(session->Apply(LayerEdit::Add("Add layer", stack, 5, LayerEdit::NewLayer())));
}

TEST_F(PartEditTest, APartTakenAwayLeavesTheTextureItselfAndOldStepsChangeNothing)
{
    session->SelectPart(PartPath::Layer(2));
    session->Apply(LayerEdit::Delete(stack, 2));
    EXPECT_EQ(session->CurrentPath(), PartPath::Layer(1));
    for (size_t i = 0; i < 2; ++i)
        session->Apply(LayerEdit::Delete(stack, 0));
    EXPECT_TRUE(session->CurrentPath().empty());
    EXPECT_EQ(session->CurrentPart(), stack);

    // An edit made for a part that is not there changes nothing.
    EXPECT_FALSE(session->Apply(std::make_unique<SetFieldEdit<float>>(
        "Turbulence", PartRef(stack, PartPath::Layer(0)), kTurbulence, 0.5f)));
    EXPECT_FALSE(session->Apply(std::make_unique<ColorMapEdit>("Color map", PartRef(stack, PartPath::Layer(0)),
                                                               ColorMap())));
}

// A dialog's steps on a layer are taken back only while the stack is as it
// was: once a layer moved, their paths name other layers.
TEST_F(PartEditTest, WithdrawingStepsOnALayerIsRefusedOnceTheStackMoved)
{
    ColorMap map;
    map.AddColor(Color(1, 0, 0), 0.0f);
    const PartRef layer(stack, PartPath::Layer(1));
    constexpr uint32_t group = 7;
    auto picked = [](const Edit &edit) {
        const auto *step = dynamic_cast<const ColorMapEdit *>(&edit);
        return step != nullptr && step->Group() == group;
    };
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Color map", layer, map, 0, group)));
    ASSERT_TRUE(session->Apply(LayerEdit::Move(stack, 1, 2)));
    const std::string before = Bytes(*stack);
    EXPECT_FALSE(session->Withdraw(picked));
    EXPECT_EQ(Bytes(*stack), before);
    EXPECT_EQ(session->UndoCount(), 2u);

    // With the stack as it was, the step goes back from the layer it changed.
    session->Undo();
    EXPECT_TRUE(session->Withdraw(picked));
    EXPECT_TRUE(Layer(1).pigment->colorMap->cells.empty());
    EXPECT_EQ(session->UndoCount(), 0u);
}

TEST_F(PartEditTest, ACopyAsLayerHasNoNameNoLayersAndTheSameText)
{
    auto copy = LayerEdit::CopyAsLayer(*stack);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "");
    EXPECT_TRUE(copy->extras.Get().layers.empty());
    EXPECT_EQ(copy->pigment->Text(0), stack->pigment->Text(0));
}

}  // namespace
