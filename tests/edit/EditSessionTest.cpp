// The edit session without any widget: steps done, undone, redone and
// merged, library steps, and what observers are told.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "edit/ColorMapEdit.h"
#include "edit/CompoundEdit.h"
#include "edit/EditSession.h"
#include "edit/Stroke.h"
#include "model/Texture.h"

namespace {

// Every archived byte of a texture: equal bytes, equal texture.
std::string Bytes(const Texture &texture) { return texture.Flatten().Flatten(); }

// Changes are kept in the order they were told, so `changes.back()` is the newest. Clearing the
// vector first narrows a check to what a single call reports.
struct Recorder : EditObserver {
    std::vector<EditChange> changes;
    void SessionChanged(const EditChange &change) override { changes.push_back(change); }
};

// Each test starts with Alpha at index 0 and Beta at index 1, Alpha current, no steps and an empty
// recorder. The step counts and index checks below rest on that start.
class EditSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"Alpha", "Beta"})
            list.Insert(new Texture(name), list.NewPlace());
        // Alpha gets red at 0 and blue at 1 straight in the model, not through the session, so the
        // map is part of the starting state and no undo can take it away.
        library[0]->pigment->colorMap->AddColor(Color(1, 0, 0), 0.0f);
        library[0]->pigment->colorMap->AddColor(Color(0, 0, 1), 1.0f);
        session = std::make_unique<EditSession>(&list);
        session->AddObserver(&recorder);
        session->Select(library[0]);
        // The recorder is already attached when Alpha is selected, so whatever that selection
        // reported is dropped here.
        recorder.changes.clear();
    }
    // The steps go before the list: they hold textures out of it.
    void TearDown() override { session.reset(); }

    TextureList list;
    // A reference, not a copy: inserts and deletes made by the session show up here at once. It is
    // bound from `list`, so it has to stay declared after it.
    const std::vector<Texture *> &library = list.Textures();
    std::unique_ptr<EditSession> session;
    // Declared after `session`, so it would be destroyed first. The reset in TearDown ends the
    // session while its observer still exists.
    Recorder recorder;
};

// These say where a value sits inside a texture. The session applies them to the current texture,
// while the menu name is passed separately with each call.
const FieldAt<float> kTurbulence = &InPigment<&Pigment::turbulence>;
const FieldAt<float> kPhong = &InFinish<&Finish::phong>;

TEST_F(EditSessionTest, StepsAreUndoneAndRedoneBitForBitAndNamedForTheMenu)
{
    Texture *alpha = library[0];
    const std::string before = Bytes(*alpha);
    EXPECT_FALSE(session->CanUndo());
    EXPECT_EQ(session->UndoName(), nullptr);

    // -0.0 differs from 0.0 only in its bits: undo must still bring it back.
    ASSERT_TRUE(session->Set("Phong", kPhong, -0.0f));
    ASSERT_TRUE(session->Set("Turbulence", kTurbulence, 0.25f));
    const std::string after = Bytes(*alpha);
    EXPECT_STREQ(session->UndoName(), "Turbulence");
    EXPECT_FALSE(session->CanRedo());

    ASSERT_TRUE(session->Undo());
    EXPECT_STREQ(session->UndoName(), "Phong");
    EXPECT_STREQ(session->RedoName(), "Turbulence");
    ASSERT_TRUE(session->Undo());
    // The bytes are compared because a float comparison takes -0.0 and 0.0 as equal and would miss
    // a wrong sign.
    EXPECT_EQ(Bytes(*alpha), before);
    // With nothing left to undo the call returns false and leaves the undone steps alone, as both
    // redos below still work.
    EXPECT_FALSE(session->Undo());

    ASSERT_TRUE(session->Redo());
    // The sign bit is asked for directly, since comparing with -0.0f would also pass for plain
    // 0.0f.
    EXPECT_TRUE(std::signbit(alpha->finish->phong));
    ASSERT_TRUE(session->Redo());
    EXPECT_EQ(Bytes(*alpha), after);
    EXPECT_FALSE(session->Redo());

    // Setting the value already held is no step.
    EXPECT_FALSE(session->Set("Turbulence", kTurbulence, 0.25f));
    EXPECT_EQ(session->UndoCount(), 2u);
}

TEST_F(EditSessionTest, ADragIsOneStepAndADragBackToTheStartIsNone)
{
    // A stroke number ties calls together: a Set with the same number on the same field extends
    // the last step instead of adding one.
    const uint32_t drag = NewStroke();
    for (float value : {0.1f, 0.2f, 0.3f})
        session->Set("Turbulence", kTurbulence, value, drag);
    // Another stroke on the same field, then another field in the same stroke.
    const uint32_t typed = NewStroke();
    session->Set("Turbulence", kTurbulence, 0.5f, typed);
    session->Set("Phong", kPhong, 0.5f, typed);
    // The drag is one step from 0 to 0.3. The typed 0.5 has another stroke and the phong value
    // another field, so each adds its own: 1 + 1 + 1 = 3.
    EXPECT_EQ(session->UndoCount(), 3u);

    session->Undo();
    session->Undo();
    EXPECT_FLOAT_EQ(library[0]->pigment->turbulence, 0.3f);
    session->Undo();
    EXPECT_EQ(library[0]->pigment->turbulence, 0.0f);

    const uint32_t back = NewStroke();
    session->Set("Turbulence", kTurbulence, 0.4f, back);
    // The merged step would now go from 0 to 0, which changes nothing, so it leaves the history
    // altogether. The 0.4 before it had already cleared the three undone steps.
    session->Set("Turbulence", kTurbulence, 0.0f, back);
    EXPECT_EQ(session->UndoCount(), 0u);
    EXPECT_FALSE(session->CanRedo()) << "the drag dropped the steps that could be redone";
}

// Plays the same part as kTurbulence for a whole list of entries. It goes through `Edit()` to hand
// out a writable pointer, while the test reads the values back through `Get()`.
EntryList<Pigment> *PigmentEntries(Texture &texture) { return &texture.pigment->extras.Edit().parts.pigments; }

// A map of parts is one field: a drag of an entry's value is one step, and
// undo brings back the map and its parts bit for bit.
TEST_F(EditSessionTest, AMapOfPartsIsOneFieldUndoneWhole)
{
    Texture *alpha = library[0];
    const std::string before = Bytes(*alpha);
    EntryList<Pigment> map;
    map.Add(0.2f).type = PIGMENT_MARBLE;
    map.Add(0.8f).color1 = Color(0, 1, 0);
    ASSERT_TRUE(session->Set("Add entry", &PigmentEntries, map));
    const std::string added = Bytes(*alpha);
    EXPECT_FALSE(session->Set("Add entry", &PigmentEntries, map)) << "the same map is no step";

    const uint32_t drag = NewStroke();
    for (float value : {0.3f, 0.4f, 0.5f}) {
        // Only the local map is altered. The texture sees the new value when the whole map is
        // handed to Set, and the shared stroke folds the three calls into one step.
        map.entries[0].value = value;
        session->Set("Entry value", &PigmentEntries, map, drag);
    }
    EXPECT_EQ(session->UndoCount(), 2u);
    EXPECT_FLOAT_EQ(alpha->pigment->extras.Get().parts.pigments.entries[0].value, 0.5f);
    ASSERT_TRUE(session->Undo());
    // Undo goes back to the 0.2 the entry had before the drag, not to the 0.4 passed on the way.
    EXPECT_EQ(Bytes(*alpha), added);
    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(Bytes(*alpha), before);
}

TEST_F(EditSessionTest, ANewEditClearsRedo)
{
    session->Set("Turbulence", kTurbulence, 0.1f);
    // Without a stroke number two calls on the same field stay two steps, so the undo below
    // returns to 0.1 and not to 0.
    session->Set("Turbulence", kTurbulence, 0.2f);
    session->Undo();
    ASSERT_TRUE(session->CanRedo());
    session->Set("Phong", kPhong, 0.7f);
    EXPECT_FALSE(session->CanRedo());
    EXPECT_FALSE(session->Redo());
    EXPECT_FLOAT_EQ(library[0]->pigment->turbulence, 0.1f);
}

TEST_F(EditSessionTest, UndoingADeleteBringsTheTextureBackWholeAtItsPlace)
{
    Texture *alpha = library[0];
    Texture *beta = library[1];
    session->Set("Turbulence", kTurbulence, 0.6f);
    const std::string bytes = Bytes(*alpha);
    ASSERT_TRUE(session->DeleteTexture(alpha));
    EXPECT_EQ(library, std::vector<Texture *>{beta});
    // Deleting the current texture leaves none current; Beta is not picked in its place.
    EXPECT_EQ(session->Current(), nullptr);
    EXPECT_STREQ(session->UndoName(), "Delete texture");
    EXPECT_TRUE(recorder.changes.back().what & Edit::kRemoved);

    ASSERT_TRUE(session->Undo());
    ASSERT_EQ(library.size(), 2u);
    // The same object has to return, not an equal copy: the turbulence step made before the delete
    // still refers to it and is undone further down.
    EXPECT_EQ(library[0], alpha);
    EXPECT_EQ(Bytes(*alpha), bytes);
    EXPECT_EQ(session->Current(), alpha);
    EXPECT_TRUE(recorder.changes.back().what & Edit::kAdded);
    EXPECT_TRUE(recorder.changes.back().what & Edit::kCurrent);

    // The steps before the delete still reach the texture.
    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(alpha->pigment->turbulence, 0.0f);
}

TEST_F(EditSessionTest, ADuplicateIsAWholeCopyUnderItsNewNameInOneStep)
{
    Texture *alpha = library[0];
    session->Set("Turbulence", kTurbulence, 0.6f);
    Texture *copy = session->DuplicateTexture(alpha, "Alpha_copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->name, "Alpha_copy");
    // The texts have to match although the two names differ, which is why the textures are not
    // compared by their bytes here.
    EXPECT_EQ(copy->Text(0), alpha->Text(0));
    EXPECT_EQ(copy->pigment->colorMap->cells.size(), alpha->pigment->colorMap->cells.size());
    EXPECT_EQ(session->Current(), copy);
    EXPECT_EQ(library.back(), copy);
    EXPECT_STREQ(session->UndoName(), "Duplicate texture");
    session->Undo();
    EXPECT_EQ(library.size(), 2u);
    EXPECT_FLOAT_EQ(alpha->pigment->turbulence, 0.6f);
    // `copy` can still be passed because the undone step keeps the texture for a redo. Being out
    // of the library is enough for the call to refuse it with null.
    EXPECT_EQ(session->DuplicateTexture(copy, "Again"), nullptr);  // out of the library
}

TEST_F(EditSessionTest, NewTextureAndRenameAreSteps)
{
    Texture *gamma = session->AddNewTexture("Gamma");
    EXPECT_EQ(session->Current(), gamma);
    EXPECT_EQ(library.back(), gamma);
    ASSERT_TRUE(session->RenameTexture(gamma, "Delta"));
    EXPECT_STREQ(gamma->name, "Delta");
    // Both bits must be set in the one change; the mask ignores other bits it may carry.
    EXPECT_EQ(recorder.changes.back().what & (Edit::kName | Edit::kHistory), Edit::kName | Edit::kHistory);

    session->Undo();
    EXPECT_STREQ(gamma->name, "Gamma");
    session->Undo();
    EXPECT_EQ(library.size(), 2u);
    // Alpha was current before Gamma was added, yet undoing the addition does not return to it:
    // taking out the current texture leaves none.
    EXPECT_EQ(session->Current(), nullptr);
    session->Redo();
    EXPECT_EQ(session->Current(), gamma);
    session->Redo();
    EXPECT_STREQ(gamma->name, "Delta");
    // Undone and then dropped by a new edit, the new texture goes with its step.
    session->Undo();
    session->Undo();
    // Nothing is current after the two undos, so a texture must be selected before Set has one to
    // work on. After that Set, `gamma` must no longer be used.
    session->Select(library[1]);
    session->Set("Phong", kPhong, 0.3f);
    EXPECT_FALSE(session->CanRedo());
}

TEST_F(EditSessionTest, UndoShowsTheTextureItChanges)
{
    session->Set("Turbulence", kTurbulence, 0.6f);
    session->Select(library[1]);
    recorder.changes.clear();
    session->Undo();
    EXPECT_EQ(session->Current(), library[0]);
    ASSERT_EQ(recorder.changes.size(), 1u);
    const EditChange &change = recorder.changes[0];
    // An exact comparison, unlike the masked ones elsewhere: content, history and the switch from
    // Beta to Alpha arrive in one change, with no other bit set.
    EXPECT_EQ(change.what, Edit::kContent | Edit::kHistory | Edit::kCurrent);
    EXPECT_EQ(change.texture, library[0]);
    EXPECT_TRUE(change.undone);
}

TEST_F(EditSessionTest, AColorMapComesBackCellForCellInAFreshMap)
{
    Texture *alpha = library[0];
    // Two stops at one position: a hard edge, whose order must survive.
    ColorMap &held = *alpha->pigment->colorMap;
    // These cells go in behind the session's back and make no step. The order becomes red at 0,
    // green at 0.5, white at 0.5, blue at 1, and `bytes` is taken only afterwards.
    held.cells.insert(held.cells.begin() + 1, ColorMapCell(Color(0, 1, 0), 0.5f));
    held.cells.insert(held.cells.begin() + 2, ColorMapCell(Color(1, 1, 1), 0.5f));
    const std::string bytes = Bytes(*alpha);

    ColorMap inverted;
    inverted.AddColor(Color(0, 0, 1), 0.0f);
    inverted.AddColor(Color(1, 0, 0), 1.0f);
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Invert gradient", alpha, inverted)));
    EXPECT_EQ(alpha->pigment->colorMap->cells.size(), 2u);
    session->Undo();
    EXPECT_EQ(Bytes(*alpha), bytes);
    session->Redo();
    // Blue in the first cell shows the inverted map is back, since the original starts with red.
    EXPECT_EQ(alpha->pigment->colorMap->cells[0].color.blue, 1.0f);
}

// A cancelled dialog takes back its own steps on two textures, done and
// undone, and leaves the steps made between them as they were.
TEST_F(EditSessionTest, WithdrawnStepsLeaveTheHistoryAndTheirChangesGoBack)
{
    Texture *alpha = library[0];
    Texture *beta = library[1];
    const std::string alphaBefore = Bytes(*alpha);
    const std::string betaBefore = Bytes(*beta);
    // The number serves here as a mark on the dialog's own steps, by which the predicate below
    // recognises them.
    const uint32_t group = NewStroke();
    auto map = [](float pos) {
        ColorMap m;
        m.AddColor(Color(0, 1, 0), pos);
        return m;
    };
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Color", alpha, map(0.1f), 0, group)));
    ASSERT_TRUE(session->Set("Phong", kPhong, 0.4f));
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Color", alpha, map(0.2f), 0, group)));
    session->Select(beta);
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Color", beta, map(0.3f), 0, group)));
    ASSERT_TRUE(session->Apply(std::make_unique<ColorMapEdit>("Color", beta, map(0.4f), 0, group)));
    session->Undo();  // one of ours waiting to be redone
    // Five steps were applied and one undone. The two on Beta did not merge, though they follow
    // each other on the same texture.
    ASSERT_EQ(session->UndoCount(), 4u);

    recorder.changes.clear();
    // The predicate is asked about steps of any kind, hence the cast: a step that is no
    // ColorMapEdit, such as the phong one, yields null and stays.
    EXPECT_TRUE(session->Withdraw([group](const Edit &edit) {
        auto *ours = dynamic_cast<const ColorMapEdit *>(&edit);
        return ours != nullptr && ours->Group() == group;
    }));
    EXPECT_EQ(Bytes(*beta), betaBefore);
    // The dialog's maps had one cell each, so two cells mean the original red and blue map is
    // back, although the phong step lay between the two withdrawn ones.
    EXPECT_EQ(alpha->pigment->colorMap->cells.size(), 2u);
    EXPECT_EQ(alpha->finish->phong, 0.4f);
    EXPECT_EQ(session->Current(), beta);
    EXPECT_EQ(session->UndoCount(), 1u);
    EXPECT_FALSE(session->CanRedo());
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_TRUE(recorder.changes.back().what & Edit::kHistory);
    session->Undo();
    // The phong step that stayed must restore its own field only. If it brought back a map from
    // the time it was made, these bytes would differ.
    EXPECT_EQ(Bytes(*alpha), alphaBefore);
    // When no step matches, nothing is withdrawn and the result is false.
    EXPECT_FALSE(session->Withdraw([](const Edit &) { return false; }));
}

TEST_F(EditSessionTest, ACompoundStepIsUndoneInOne)
{
    auto defaults = std::make_unique<CompoundEdit>("Defaults");
    defaults->Add(std::make_unique<SetFieldEdit<float>>("Turbulence", library[0], kTurbulence, 0.9f));
    // A part that changes nothing does not make the whole step fail; the other two still take
    // effect.
    defaults->Add(std::make_unique<SetFieldEdit<float>>("Phong", library[0], kPhong, 0.0f));  // no change
    defaults->Add(std::make_unique<SetFieldEdit<PigmentType>>(
        "Pigment kind", library[0], &InPigment<&Pigment::type>, PIGMENT_WOOD));
    ASSERT_TRUE(session->Apply(std::move(defaults)));
    EXPECT_EQ(library[0]->pigment->type, PIGMENT_WOOD);
    session->Undo();
    EXPECT_EQ(library[0]->pigment->type, PIGMENT_COLOR);
    EXPECT_EQ(library[0]->pigment->turbulence, 0.0f);
    // A compound without parts changes nothing, so it is refused as a step.
    EXPECT_FALSE(session->Apply(std::make_unique<CompoundEdit>("Defaults")));
}

}  // namespace

namespace {

TEST_F(EditSessionTest, AnImportIsOneStepAndObserversHearOfEveryTexture)
{
    std::vector<std::unique_ptr<Texture>> imported;
    imported.push_back(std::make_unique<Texture>("Jade"));
    imported.push_back(std::make_unique<Texture>("Ruby"));
    // The plain pointers are taken before the move, because the vector no longer gives access to
    // the textures afterwards.
    Texture *jade = imported[0].get();
    Texture *ruby = imported[1].get();
    ASSERT_TRUE(session->ImportTextures(std::move(imported)));
    EXPECT_EQ(library.size(), 4u);
    EXPECT_EQ(session->Current(), jade);
    EXPECT_STREQ(session->UndoName(), "Import");
    // Looks for a single change about the texture that carries all the wanted bits, wherever it
    // stands in the record. Bits spread over two changes do not count.
    auto told = [&](Texture *texture, uint32_t what) {
        for (const EditChange &change : recorder.changes)
            if (change.texture == texture && (change.what & what) == what)
                return true;
        return false;
    };
    EXPECT_TRUE(told(jade, Edit::kAdded | Edit::kCurrent));
    EXPECT_TRUE(told(ruby, Edit::kAdded));

    recorder.changes.clear();
    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(library.size(), 2u);
    EXPECT_TRUE(told(jade, Edit::kRemoved));
    EXPECT_TRUE(told(ruby, Edit::kRemoved));
    ASSERT_TRUE(session->Redo());
    EXPECT_EQ(library.size(), 4u);
    // Redo keeps the order of the import: Alpha, Beta, Jade, Ruby.
    EXPECT_EQ(library[3], ruby);

    EXPECT_FALSE(session->ImportTextures({}));
}

}  // namespace

TEST_F(EditSessionTest, AReplacedTextureComesBackWholeAndOneStrokeIsOneStep)
{
    Texture *alpha = library[0];
    const std::string before = Bytes(*alpha);
    // The address is remembered to tell the original pigment from an equal copy after the undo.
    const Pigment *pigment = alpha->pigment.get();
    auto made = [](const char *name, float phong) {
        auto texture = std::make_unique<Texture>(name);
        texture->finish->phong = phong;
        return texture;
    };

    const uint32_t stroke = NewStroke();
    ASSERT_TRUE(session->ReplaceTexture(alpha, made("Alpha", 0.5f), stroke));
    // The first replacement's state is passed over: with the shared stroke, the one step leads
    // from the original Alpha straight to Gamma.
    ASSERT_TRUE(session->ReplaceTexture(alpha, made("Gamma", 0.75f), stroke));
    EXPECT_EQ(session->UndoCount(), 1u);
    EXPECT_STREQ(session->UndoName(), "Texture text");
    EXPECT_STREQ(alpha->name, "Gamma");
    EXPECT_FLOAT_EQ(alpha->finish->phong, 0.75f);
    ASSERT_FALSE(recorder.changes.empty());
    EXPECT_EQ(recorder.changes.back().what & (Edit::kContent | Edit::kName), Edit::kContent | Edit::kName);

    // The very parts it held come back, not copies of what the text said.
    ASSERT_TRUE(session->Undo());
    // Replacing swaps the parts inside `alpha` while the texture object itself stays, so pointers
    // to it held by the list and by other steps remain good.
    EXPECT_EQ(alpha->pigment.get(), pigment);
    EXPECT_EQ(Bytes(*alpha), before);
    EXPECT_EQ(library[0], alpha);
    ASSERT_TRUE(session->Redo());
    EXPECT_STREQ(alpha->name, "Gamma");

    // The same text under the same name is no step; another stroke is one.
    EXPECT_FALSE(session->ReplaceTexture(alpha, made("Gamma", 0.75f)));
    EXPECT_TRUE(session->ReplaceTexture(alpha, made("Gamma", 0.25f), NewStroke()));
    // The redone stroke is one step and the 0.25 replacement the second; the refused one in
    // between added none.
    EXPECT_EQ(session->UndoCount(), 2u);
}
