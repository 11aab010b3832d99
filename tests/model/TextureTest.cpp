// Textures: text, name rule, export, and the archive that makes up a library
// file.

#include <gtest/gtest.h>

#include <string>

#include "library/TextureLibrary.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "povray/RenderInclude.h"
#include "support/CapturedErrors.h"
#include "support/TestPaths.h"
#include "ModelSamples.h"

using testing_support::CapturedTraces;

namespace {

// What an untouched texture writes: numbers with three decimals, a black pigment and no normal
// block at all. The export test below reuses it with one more tab per line.
const char kDefaultText[] =
    "texture {\n"
    "\tpigment {\n"
    "\t\tcolor rgb <0.000, 0.000, 0.000>\n"
    "\t}\n"
    "\tfinish {\n"
    "\t\tambient 0.200\n"
    "\t\tdiffuse 0.600\n"
    "\t\troughness 0.050\n"
    "\t}\n"
    "}\n";

// Every leaf value of `rich` differs from the same leaf of `plain`, or is
// missing there: a round trip of `rich` then proves each field made it.
void ExpectEveryLeafDiffers(const kit::Message &rich, const kit::Message &plain, const std::string &where)
{
    // Walks the fields of `rich` and calls itself for nested messages, so the path in a failure
    // names the leaf, for example "texture/pigment/turbulence". Fields that just `plain` has are
    // not visited.
    for (int32_t i = 0; i < rich.CountFields(); ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        // A fatal failure leaves this call alone; the caller one level up goes on with its next
        // field.
        ASSERT_EQ(rich.GetFieldInfo(i, &name, &type, &count), kit::kOk);
        const std::string path = where + "/" + name;
        if (type == kit::kMessageType) {
            for (int32_t v = 0; v < count; ++v) {
                const kit::Message *other = plain.MessageAt(name.c_str(), v);
                // Where `plain` has no such message, an empty one stands in, so the leaves below
                // it count as absent and pass.
                ExpectEveryLeafDiffers(*rich.MessageAt(name.c_str(), v), other ? *other : kit::Message(), path);
            }
            continue;
        }
        // An absent leaf is different enough: reading an archive that had lost it would not bring
        // back the value from `rich`.
        if (!plain.HasField(name.c_str()))
            continue;
        switch (type) {
        case kit::kFloatType: {
            float x = 0, y = 0;
            rich.FindFloat(name.c_str(), &x);
            plain.FindFloat(name.c_str(), &y);
            EXPECT_NE(x, y) << path;
            break;
        }
        case kit::kInt32Type: {
            int32_t x = 0, y = 0;
            rich.FindInt32(name.c_str(), &x);
            plain.FindInt32(name.c_str(), &y);
            EXPECT_NE(x, y) << path;
            break;
        }
        case kit::kInt8Type: {
            int8_t x = 0, y = 0;
            rich.FindInt8(name.c_str(), &x);
            plain.FindInt8(name.c_str(), &y);
            EXPECT_NE(x, y) << path;
            break;
        }
        case kit::kStringType: {
            std::string x, y;
            rich.FindString(name.c_str(), &x);
            plain.FindString(name.c_str(), &y);
            EXPECT_NE(x, y) << path;
            break;
        }
        case kit::kBoolType:
            break;  // marks the archive's form, the same in every texture
        default:
            // A leaf of a type not handled above fails instead of passing unseen, so a new kind of
            // field has to be given a comparison here.
            ADD_FAILURE() << path << " has an unexpected type";
        }
    }
}

TEST(TextureText, Blocks)
{
    Texture plain;
    EXPECT_EQ(plain.Text(0), kDefaultText);

    Texture scaled;
    scaled.scale = VectorXYZ(VECTOR_TEXTURE_SCALE, 2, 2, 2);
    // The value is not zero, yet no normal block may appear: the type alone is enough to leave it
    // out.
    scaled.normal->type = NORMAL_NONE;
    scaled.normal->value = 0.5f;
    const std::string text = scaled.Text(0);
    EXPECT_EQ(text.find("normal"), std::string::npos);
    // The finish block's closing brace, the scale and the texture's own closing brace. The scale
    // thus comes last inside the texture, with three components even though they are equal, and no
    // rotate or translate at rest follows it.
    const std::string tail = "\t}\n\tscale <2.000, 2.000, 2.000>\n}\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    std::string expected = "\ttexture {\n";
    // The parts are asked for their own text one level deeper than the texture, so this checks how
    // they are put together: pigment, normal, finish, then rotate, scale, translate.
    expected += rich->pigment->Text(2);
    expected += rich->normal->Text(2);
    expected += rich->finish->Text(2);
    expected += "\t\trotate <30.000, 60.000, 90.000>\n\t\tscale <2.000, 2.000, 2.000>\n"
                "\t\ttranslate <0.250, -1.000, 0.750>\n\t}\n";
    EXPECT_EQ(rich->Text(1), expected);
    // The expected text is built from the parts themselves and would agree with the result even if
    // the normal wrote nothing. This makes sure it holds a real normal.
    EXPECT_NE(expected.find("\t\tnormal {\n\t\t\twaves 0.400\n"), std::string::npos);

    // Out-of-range indents are clamped, at every depth.
    const std::string deepest = rich->Text(31);
    EXPECT_EQ(rich->Text(127), deepest);
    // 31 tabs and the "t" of "texture" make the 32 characters compared, so 31 is the deepest
    // indent and 127 is brought down to it.
    EXPECT_EQ(deepest.compare(0, 32, std::string(31, '\t') + "t"), 0);
    EXPECT_NE(deepest.find(std::string(31, '\t') + "[ 0.000"), std::string::npos);
    // A negative indent counts as none.
    EXPECT_EQ(std::string(rich->Text(-7)), rich->Text(0));
}

TEST(TextureName, Rule)
{
    struct Case {
        const char *name;
        bool ok;
    } cases[] = {
        {"_", true},          {"a", true},         {"Wood_2", true},    {"T42", true},
        {"texture", false},   {nullptr, false},    {"", false},         {"2Wood", false},
        {"Wood 2", false},    {"wood-2", false},   {"Bois\xC3\xA9", false}, {"a=b", false},
        {"x\ny", false},      {"_9", true},
        // POV-Ray's reserved words; they are case-sensitive.
        {"sphere", false},    {"pi", false},       {"x", false},        {"clock", false},
        {"version", false},   {"on", false},       {"atan2", false},    {"zz", true},
        {"Sphere", true},     {"sphere_", true},   {"image_width", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Texture::CheckTextureName(c.name), c.ok) << (c.name ? c.name : "(null)");
    // The rule for names sets no limit, although SetName cuts what a texture stores to 127 bytes.
    EXPECT_TRUE(Texture::CheckTextureName(std::string(300, 'a').c_str()));  // no length limit
}

TEST(TextureName, LongNamesAreCutAtACharacterBoundary)
{
    Texture t("Wood2");
    EXPECT_STREQ(t.name, "Wood2");
    t.SetName(nullptr);
    // Null leaves the name as it was; it does not clear it.
    EXPECT_STREQ(t.name, "Wood2");
    // Source and target are the same buffer here, so a SetName that cleared the name before
    // copying would lose it.
    t.SetName(t.name);
    EXPECT_STREQ(t.name, "Wood2");

    // 127 bytes is the longest name that is kept whole; four more are cut off again.
    const std::string exact(127, 'n');
    t.SetName(exact.c_str());
    EXPECT_EQ(t.name, exact);
    t.SetName((exact + "tail").c_str());
    EXPECT_EQ(t.name, exact);

    // "é" is two bytes; one straddling byte 127 goes as a whole.
    const std::string straddling = std::string(126, 'n') + "\xC3\xA9" + "x";
    // After 126 letters the two bytes of the character are numbers 127 and 128. Keeping 127 bytes
    // would leave half a character, so the name ends at 126.
    t.SetName(straddling.c_str());
    EXPECT_EQ(t.name, std::string(126, 'n'));
    const std::string fitting = std::string(125, 'n') + "\xC3\xA9" + "x";
    // One letter fewer and the character just fits: 125 + 2 = 127. The "x" after it is dropped.
    t.SetName(fitting.c_str());
    EXPECT_EQ(t.name, std::string(125, 'n') + "\xC3\xA9");
    const std::string fourBytes = std::string(125, 'n') + "\xF0\x9F\x8E\xA8";  // one character, bytes 126..129
    // 125 + 4 = 129 bytes, so the whole character goes and the name is two bytes shorter than the
    // limit would allow.
    t.SetName(fourBytes.c_str());
    EXPECT_EQ(t.name, std::string(125, 'n'));

    // Archives pass through the same rule.
    Texture source;
    kit::Message archive = source.Flatten();
    // The long name is put into the archive directly, since a texture could not hold it. Reading
    // still succeeds and shortens the name.
    archive.ReplaceString("name", 0, straddling);
    Texture target;
    ASSERT_EQ(target.Unflatten(&archive), 0);
    EXPECT_EQ(target.name, std::string(126, 'n'));
}

TEST(TextureExport, WriteAndAppend)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("wood.inc");
    Texture wood("Wood2");
    ASSERT_EQ(wood.ExportToTextFile(path.c_str(), "w"), 0);
    std::string indented;
    // Puts a tab before the first character of each line, which turns the text for indent 0 into
    // that for indent 1. Nothing follows the last line break, so no stray tab is left at the end.
    for (const char *line = kDefaultText; *line != '\0'; ++line) {
        if (line == kDefaultText || line[-1] == '\n')
            indented += '\t';
        indented += *line;
    }
    // The extra line break leaves a blank line after a declaration, which separates it from one
    // appended later.
    const std::string declaration = "#declare Wood2 =\n" + indented + "\n";
    EXPECT_EQ(testing_support::ReadFile(path), declaration);

    Texture oak("Oak");
    oak.pigment->color1 = Color(1, 0.5f, 0);
    ASSERT_EQ(oak.ExportToTextFile(path.c_str(), "a"), 0);
    const std::string both = testing_support::ReadFile(path);
    // Appending must leave the bytes already in the file as they were; the next check covers what
    // was added.
    EXPECT_EQ(both.substr(0, declaration.size()), declaration);
    EXPECT_EQ(both.substr(declaration.size()), std::string("#declare Oak =\n") + oak.Text(1) + "\n");

    ASSERT_EQ(oak.ExportToTextFile(path.c_str(), "w"), 0);  // "w" starts over
    // "#declare Oak =" and its line break are 15 characters. Finding them at the start shows that
    // both earlier declarations are gone.
    EXPECT_EQ(testing_support::ReadFile(path).substr(0, 15), "#declare Oak =\n");
}

TEST(TextureExport, FailuresAreReported)
{
    testing_support::TempDir dir;
    Texture wood("Wood2");
    // Null arguments are a bad value, while a path that cannot be opened is a file error, so a
    // caller can tell the two apart.
    EXPECT_EQ(wood.ExportToTextFile(nullptr, "w"), kit::kBadValue);
    EXPECT_EQ(wood.ExportToTextFile(dir.File("x.inc").c_str(), nullptr), kit::kBadValue);
    EXPECT_EQ(wood.ExportToTextFile(dir.File("missing/x.inc").c_str(), "w"), kit::kFileError);
    EXPECT_EQ(wood.ExportToTextFile(dir.Path().c_str(), "w"), kit::kFileError);  // a directory

    // A name that is no identifier would become scene code: nothing is written.
    for (const char *name : {"", "x = 1; #fopen F \"/tmp/kvn\" write", "2Wood"}) {
        // The constructor gives no status for a name, so it falls to the export to refuse one that
        // is not an identifier.
        Texture bad(name);
        const std::string path = dir.File("bad.inc");
        EXPECT_EQ(bad.ExportToTextFile(path.c_str(), "w"), kit::kBadValue) << name;
        EXPECT_FALSE(testing_support::ReadFile(path).size()) << name;
    }
}

TEST(TextureArchive, RichTextureSurvivesTheBytes)
{
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    const kit::Message archive = rich->Flatten();
    // Has to hold before the round trip means anything: a field that `rich` left at its default
    // could get lost on the way and the archives would still be equal.
    ExpectEveryLeafDiffers(archive, Texture().Flatten(), "texture");

    const char *keys[] = {"name", "pigment", "normal", "finish", "rotate", "scale", "translate"};
    // The code is written as a number here, so changing the constant in the model would not slip
    // by: files already stored carry this value.
    EXPECT_EQ(archive.what, 2u);
    // Exactly these seven, in this order: a plain texture gets no field for kind, layers or
    // entries.
    ASSERT_EQ(archive.CountFields(), 7);
    for (int i = 0; i < 7; ++i) {
        std::string name;
        uint32_t type = 0;
        int32_t count = 0;
        ASSERT_EQ(archive.GetFieldInfo(i, &name, &type, &count), kit::kOk);
        EXPECT_EQ(name, keys[i]);
        EXPECT_EQ(type, i == 0 ? kit::kStringType : kit::kMessageType);
    }

    kit::Message read;
    // Goes through the flat bytes, as a library file does, and not just from one message object to
    // another.
    ASSERT_EQ(read.Unflatten(archive.Flatten()), kit::kOk);
    Texture back;
    ASSERT_EQ(back.Unflatten(&read), 0);
    EXPECT_EQ(back.Flatten(), archive);
    EXPECT_STREQ(back.name, "Rich_2");
    EXPECT_EQ(back.Text(0), std::string(rich->Text(0)));
    // The vector kinds come from the constructors.
    const VectorXYZ *rotations[] = {&back.rotate, &back.pigment->rotate, &back.normal->rotate, &back.finish->rotate};
    const VectorXYZ *scalings[] = {&back.scale, &back.pigment->scale, &back.normal->scale, &back.finish->scale};
    const VectorXYZ *moves[] = {&back.translate, &back.pigment->translate, &back.normal->translate,
                                &back.finish->translate};
    for (int i = 0; i < 4; ++i) {
        // All four parts end up with the texture's vector kinds, the pigment, normal and finish
        // included, whatever kind was used when their vectors were set.
        EXPECT_EQ(rotations[i]->type, VECTOR_TEXTURE_ROTATE);
        EXPECT_EQ(scalings[i]->type, VECTOR_TEXTURE_SCALE);
        EXPECT_EQ(moves[i]->type, VECTOR_TEXTURE_TRANSLATE);
    }
}

// An entry declared as a pigment, normal or finish is declared as that
// again, with the texture's transformation inside the part's block; its
// archive is the extended one, which older versions refuse, and a plain
// texture's stays the archive every version reads.
TEST(TextureKind, DeclarationAndArchive)
{
    // One texture serves all four cases and just its kind changes, so the expected texts also show
    // what each kind leaves out: declared as a pigment, for instance, it drops the bumps.
    Texture texture("Part");
    texture.pigment->color1 = Color(1, 0, 0);
    texture.normal->type = NORMAL_BUMPS;
    texture.normal->value = 0.4f;
    texture.rotate.y = 30.0f;
    // Two tabs deep, which places it inside the part's block. The finish case goes without it, as
    // a finish has no transformation.
    const std::string transform = "\t\trotate <0.000, 30.000, 0.000>\n";
    const struct {
        Texture::Kind kind;
        std::string declaration;
    } cases[] = {
        {Texture::kTexture, "#declare Part =\n" + texture.Text(1)},
        {Texture::kPigment, "#declare Part =\n\tpigment {\n\t\tcolor rgb <1.000, 0.000, 0.000>\n" + transform + "\t}\n"},
        {Texture::kNormal, "#declare Part =\n\tnormal {\n\t\tbumps 0.400\n" + transform + "\t}\n"},
        {Texture::kFinish, "#declare Part =\n" + texture.finish->Text(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        texture.kind = c.kind;
        EXPECT_EQ(texture.Declaration("Part"), c.declaration);
        const kit::Message archive = texture.Flatten();
        EXPECT_EQ(archive.what, c.kind == Texture::kTexture ? Texture::kArchiveCode : Texture::kExtendedArchiveCode);
        // A plain texture has no kind field at all; its absence is what reads back as a texture.
        EXPECT_EQ(archive.HasField("kind"), c.kind != Texture::kTexture);
        Texture back;
        ASSERT_EQ(back.Unflatten(&archive), 0);
        EXPECT_EQ(back.kind, c.kind);
        EXPECT_EQ(back.Flatten(), archive);
    }

    // A normal the model writes nothing for is still a normal POV-Ray takes.
    texture.kind = Texture::kNormal;
    // A value of zero normally means no normal block, but a declaration with nothing after the "="
    // would be an error in the scene, so "bumps 0.000" is written.
    texture.normal->value = 0.0f;
    EXPECT_EQ(texture.Declaration("Part"), "#declare Part =\n\tnormal {\n\t\tbumps 0.000\n" + transform + "\t}\n");

    // A kind no version wrote reads as a texture.
    kit::Message odd = texture.Flatten();
    // 7 lies outside the kinds in use. It is not an error: the rest of the archive is read as
    // usual.
    odd.ReplaceInt32("kind", 0, 7);
    Texture back;
    ASSERT_EQ(back.Unflatten(&odd), 0);
    EXPECT_EQ(back.kind, Texture::kTexture);
}

// Layers, bottom to top: one texture block each, after the texture's own;
// the extended archive holds them, without names or layers of their own.
TEST(TextureLayers, TextAndArchive)
{
    Texture texture("Stack");
    texture.pigment->color1 = Color(1, 1, 1);
    // The value becomes the colour's transmit. It differs between the layers, so swapped layers
    // would fail the comparison below.
    for (float alpha : {0.5f, 0.75f}) {
        auto layer = std::make_unique<Texture>();
        layer->pigment->color1 = Color(1, 0, 0, 0, alpha);
        texture.extras.Edit().layers.push_back(std::move(layer));
    }
    Texture base;
    base.pigment->color1 = Color(1, 1, 1);
    EXPECT_EQ(texture.Text(1), base.Text(1) + texture.extras.Get().layers[0]->Text(1) + texture.extras.Get().layers[1]->Text(1));
    const kit::Message archive = texture.Flatten();
    EXPECT_EQ(archive.what, Texture::kExtendedArchiveCode);
    EXPECT_EQ(archive.CountValues("layer", kit::kMessageType), 2);

    // A layer's own layers, which no version writes, are left out.
    kit::Message deeper = archive;
    // Works on copies: the layer is taken out, given a layer and a name of its own, and put back,
    // while `archive` stays unchanged for the comparison further down.
    kit::Message top = *deeper.MessageAt("layer", 1);
    top.AddMessage("layer", Texture().Flatten());
    top.ReplaceString("name", 0, "Named");
    deeper.ReplaceMessage("layer", 1, top);
    Texture back;
    ASSERT_EQ(back.Unflatten(&deeper), 0);
    ASSERT_EQ(back.extras.Get().layers.size(), 2u);
    EXPECT_TRUE(back.extras.Get().layers[1]->extras.Get().layers.empty());
    EXPECT_STREQ(back.extras.Get().layers[1]->name, "");
    // Equal to the archive from before the changes, so the inner layer and the name were dropped
    // in reading and nothing else was.
    EXPECT_EQ(back.Flatten(), archive);
    EXPECT_EQ(back.Text(0), texture.Text(0));

    // The extended archive of the version before maps and warps is read as
    // it was, and written again under this version's code, which that one
    // refuses instead of dropping what it does not know.
    kit::Message previous = archive;
    // The older form is made from this one by changing the code and adding a kind. Both the kind
    // and the two layers must be read from it.
    previous.what = Texture::kFirstExtendedArchiveCode;
    previous.AddInt32("kind", Texture::kPigment);
    Texture older;
    ASSERT_EQ(older.Unflatten(&previous), 0);
    EXPECT_EQ(older.kind, Texture::kPigment);
    EXPECT_EQ(older.extras.Get().layers.size(), 2u);
    EXPECT_EQ(older.Flatten().what, Texture::kExtendedArchiveCode);
}

// A texture map whose entries hold pigment maps, normal lists, slope maps
// and pigment_pattern: the extended archive holds all of it and reads back
// bit for bit; a copy of the entries is equal and owns its own parts.
TEST(TextureEntries, ArchiveCopyAndEquality)
{
    Texture texture("Mapped");
    texture.pigment->type = PIGMENT_CHECKER;
    EntryList<Texture> &textures = texture.extras.Edit().textures;
    Texture &first = textures.Add(0);
    first.pigment->type = PIGMENT_MARBLE;
    // Add returns the new entry, so its colour can be set in the same statement.
    first.pigment->extras.Edit().parts.pigments.Add(0.25f).color1 = Color(1, 0, 0);
    first.pigment->extras.Edit().parts.pigments.Add(0.75f).type = PIGMENT_WOOD;
    first.normal->type = NORMAL_TABLE_PATTERN;
    first.normal->extras.Edit().pattern = "pigment_pattern";
    first.normal->extras.Edit().parts.source.Add(0).type = PIGMENT_BOZO;
    first.normal->extras.Edit().parts.slopes = {{0, 0, 1}, {1, 1, -1}};
    first.normal->value = 0.4f;
    textures.Add(0).finish->phong = 1;
    EXPECT_TRUE(texture.IsPatterned());
    // The texture's entries are one level and the pigment map inside the first of them is the
    // second. Lists side by side, such as that map and the normal's source, do not add up.
    EXPECT_EQ(texture.Depth(), 2);

    const kit::Message archive = texture.Flatten();
    EXPECT_EQ(archive.what, Texture::kExtendedArchiveCode);
    kit::Message read;
    ASSERT_EQ(read.Unflatten(archive.Flatten()), kit::kOk);
    Texture back;
    ASSERT_EQ(back.Unflatten(&read), 0);
    EXPECT_EQ(back.Flatten(), archive);
    EXPECT_EQ(back.Text(0), texture.Text(0));
    // The slope map is counted separately from the comparisons above, which would hold just as
    // well if both sides had left it out.
    EXPECT_EQ(back.extras.Get().textures.PartAt(0).normal->extras.Get().parts.slopes.size(), 2u);

    // POV-Ray layers no patterned texture: layers over it, or a patterned
    // layer, are held but not written.
    const std::string alone = texture.Text(0);
    // The layer is in the model, and so in its archive, but the text must not change.
    texture.extras.Edit().layers.push_back(std::make_unique<Texture>());
    EXPECT_EQ(texture.Text(0), alone);
    Texture base;
    base.extras.Edit().layers.push_back(std::make_unique<Texture>());
    const kit::Message patternedArchive = texture.Flatten();
    base.extras.Edit().layers.push_back(std::make_unique<Texture>());
    // The second layer is turned into the patterned texture by reading its archive, which itself
    // holds a layer over a checker.
    base.extras.Get().layers.back()->Unflatten(&patternedArchive);
    EXPECT_EQ(base.Text(0).find("checker"), std::string::npos) << base.Text(0);
    // The search from 1 skips the block at the start. The next one being also the last means
    // exactly two blocks: the base and its plain layer, without the patterned one.
    EXPECT_EQ(base.Text(0).find("texture {", 1), base.Text(0).rfind("texture {"));
    texture.extras.Edit().layers.clear();

    EntryList<Texture> copy = textures;
    EXPECT_TRUE(copy == textures);
    // Changes a pigment two levels down in the copy. If the copy shared its parts with the source,
    // the source would change too and the check after next would find 0.5.
    copy.PartAt(0).pigment->extras.Edit().parts.pigments.PartAt(1).turbulence = 0.5f;
    EXPECT_FALSE(copy == textures);
    EXPECT_EQ(textures.PartAt(0).pigment->extras.Get().parts.pigments.PartAt(1).turbulence, 0.0f);
    copy = textures;
    // Takes the second entry to the front, so the first one moves to index 1. The same entries in
    // another order do not count as equal.
    copy.Move(1, 0);
    EXPECT_FALSE(copy == textures);
    EXPECT_EQ(copy.PartAt(1).Flatten(), textures.PartAt(0).Flatten());
    copy.Remove(0);
    EXPECT_EQ(copy.size(), 1u);
    // The values count bit for bit, as undo needs.
    copy = textures;
    // The entry's value was 0, and -0.0f == 0.0f holds for floats, so an ordinary comparison would
    // call the lists equal. They differ in the sign bit.
    copy.entries[0].value = -0.0f;
    EXPECT_FALSE(copy == textures);
}

// Entries nest down to PartNesting::kMaxNesting levels, through the bytes of
// a library file; an archive one level deeper is refused whole.
TEST(TextureEntries, NestingIsBounded)
{
    // Builds a chain: each level adds a white entry and a bozo, and the next level hangs from that
    // bozo. With levels = 1 it is a gradient with two entries, the bozo having none.
    auto nested = [](int levels) {
        auto texture = std::make_unique<Texture>("Deep");
        texture->pigment->type = PIGMENT_GRADIENT;
        Pigment *at = texture->pigment.get();
        for (int i = 0; i < levels; ++i) {
            at->extras.Edit().parts.pigments.Add(1).color1 = Color(1, 1, 1);
            at = &at->extras.Edit().parts.pigments.Add(0);
            at->type = PIGMENT_BOZO;
        }
        return texture;
    };
    // Takes both sides of the limit: the deepest chain that is accepted, and the one a single
    // level deeper. Writing works for both; it is reading that refuses.
    for (int levels : {PartNesting::kMaxNesting, PartNesting::kMaxNesting + 1}) {
        SCOPED_TRACE(levels);
        const std::unique_ptr<Texture> texture = nested(levels);
        EXPECT_EQ(texture->Depth(), levels);
        kit::Message read;
        ASSERT_EQ(read.Unflatten(texture->Flatten().Flatten()), kit::kOk);
        Texture back("Before");
        CapturedTraces traces;
        if (levels <= PartNesting::kMaxNesting) {
            ASSERT_EQ(back.Unflatten(&read), 0);
            EXPECT_EQ(back.Text(0), texture->Text(0));
        } else {
            EXPECT_EQ(back.Unflatten(&read), kit::kBadValue);
            EXPECT_EQ(traces.Text(), "Entries nested deeper than 16 levels\n");
            // A library file that deep is reported for what it is, and not loaded.
            std::unique_ptr<Texture> decoded;
            std::string stored;
            // Decode answers with the reason as text and leaves the texture pointer empty, so a
            // caller can name the problem to the user.
            EXPECT_EQ(TextureLibrary::Decode(texture->Flatten().Flatten(), &decoded, &stored),
                      "holds parts nested deeper than 16 levels");
            EXPECT_EQ(decoded, nullptr);
        }
    }
}

// An image POV-Ray 3.7 cannot open under its name is linked for a render
// and noted in an export wherever it is: in a map entry, in a layer.
TEST(TextureEntries, ImagesOfEntriesAndLayersAreLinkedAndNoted)
{
    // Two different obstacles: a character outside ASCII in a short path, and an ASCII path of 8 +
    // 220 + 4 = 232 bytes.
    const std::string accented = "/images/été.png", longPath = "/images/" + std::string(220, 'l') + ".png";
    Texture texture("Photos");
    texture.pigment->type = PIGMENT_BOZO;
    texture.pigment->extras.Edit().parts.pigments.Add(0).color1 = Color(1, 0, 0);
    Pigment &photo = texture.pigment->extras.Edit().parts.pigments.Add(1);
    photo.type = PIGMENT_IMAGE_MAP;
    ASSERT_TRUE(photo.SetImagePath(accented.c_str()));
    auto layer = std::make_unique<Texture>();
    layer->normal->type = NORMAL_BUMP_MAP;
    // The bump map needs a value other than zero, or the layer's normal would not be written and
    // its image would need no link.
    layer->normal->value = 1;
    ASSERT_TRUE(layer->normal->SetImagePath(longPath.c_str()));
    texture.extras.Edit().layers.push_back(std::move(layer));
    const std::string before = texture.Text(0);

    std::vector<ImageLink> links;
    const std::string include = IncludeText(RenderSceneOptions(), &texture, &links);
    // The links are numbered in the order the images are met, the texture's own map entry before
    // the layer, and pair a short name of the same extension with the real path.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0], ImageLink("image-1.png", accented));
    EXPECT_EQ(links[1], ImageLink("image-2.png", longPath));
    EXPECT_EQ(include.find("/images/"), std::string::npos) << include;
    EXPECT_NE(include.find("\"image-2.png\""), std::string::npos) << include;
    // Linking swaps the names in the include's text alone; the texture keeps its paths.
    EXPECT_EQ(texture.Text(0), before);

    // A declaration has no links to go with it, so it points out the images in comments and says
    // where each one sits.
    const std::string declaration = texture.Declaration("Photos");
    EXPECT_NE(declaration.find("// Photos: the map entry's image map file"), std::string::npos) << declaration;
    EXPECT_NE(declaration.find("// Photos: the layer's bump map file"), std::string::npos) << declaration;
    EXPECT_NE(declaration.find("// #declare Photos ="), std::string::npos) << declaration;
}

TEST(TextureArchive, RefusalsAndMissingParts)
{
    const std::unique_ptr<Texture> rich = model_samples::RichTexture();
    const kit::Message before = rich->Flatten();

    const kit::Message pigmentArchive = Pigment().Flatten();
    {
        CapturedTraces traces;
        EXPECT_EQ(rich->Unflatten(&pigmentArchive), -1);
        EXPECT_EQ(traces.Text(), "Not a Texture\n");
    }
    // A refused archive must leave the texture as it was, without a half-read mix of old and new.
    EXPECT_EQ(rich->Flatten(), before);

    // The pigment is required, and there are two ways to lack it: no such field, or a field of
    // another type. The return value tells them apart, the trace does not.
    for (bool wrongType : {false, true}) {
        kit::Message noPigment = Texture("Other").Flatten();
        noPigment.RemoveField("pigment");
        if (wrongType)
            noPigment.AddInt32("pigment", 3);
        Texture target("Was");
        target.finish->phong = 0.5f;
        CapturedTraces traces;
        EXPECT_EQ(target.Unflatten(&noPigment), wrongType ? kit::kBadType : kit::kNameNotFound);
        EXPECT_EQ(traces.Text(), "Could not find message 'pigment'\n");
        EXPECT_STREQ(target.name, "Other");  // the name was read first
        // The finish comes after the pigment in the reading order, so it still has the value set
        // above and not the archive's default.
        EXPECT_EQ(target.finish->phong, 0.5f);
    }

    // Missing parts keep their values; a pigment without color1 does not stop the texture.
    kit::Message partial = before;
    partial.RemoveField("normal");
    partial.RemoveField("name");
    // The pigment stays but loses one field, which is a lesser fault than losing the pigment: it
    // is traced, and the texture as a whole still reads without error.
    kit::Message pigment = *partial.MessageAt("pigment");
    pigment.RemoveField("color1");
    partial.ReplaceMessage("pigment", 0, pigment);
    Texture target("Kept");
    target.normal->value = 0.7f;
    CapturedTraces traces;
    EXPECT_EQ(target.Unflatten(&partial), 0);
    EXPECT_EQ(traces.Text(), "'color1' : B_NAME_NOT_FOUND\n");
    EXPECT_STREQ(target.name, "Kept");
    EXPECT_EQ(target.normal->value, 0.7f);
    EXPECT_EQ(target.finish->Flatten(), rich->finish->Flatten());
    // The type comes from the archive, so the pigment was read in spite of the colour it lacked.
    EXPECT_EQ(target.pigment->type, PIGMENT_QUILTED);
}

}  // namespace

TEST(LibraryInclude, EveryTextureIsDeclaredUnderADistinctName)
{
    // The later "Wood" may not take "Wood_2": a texture further down has it.
    Texture first("Wood"), second("Wood"), third("Wood_2"), fourth("Wood"), bad("2bad");
    std::vector<LibraryInclude::Renamed> renamed;
    const std::string text =
        LibraryInclude::Text({&first, &second, &third, &fourth, &bad}, "1.0", &renamed);
    EXPECT_EQ(text.rfind("//\n// Texture Library generated with Kelvane 1.0\n//\n\n#declare Wood =\n", 0), 0u);
    std::vector<std::string> declared;
    // Collects the names as declared: "#declare " is 9 characters, and the name runs from there to
    // the next space.
    for (size_t at = text.find("#declare "); at != std::string::npos; at = text.find("#declare ", at + 1))
        declared.push_back(text.substr(at + 9, text.find(' ', at + 9) - at - 9));
    // The second "Wood" cannot be Wood_2, which the third texture has, so it becomes Wood_3. For
    // the fourth, 2 and 3 are both taken, which gives Wood_4. "2bad" is no identifier and is left
    // out.
    EXPECT_EQ(declared, (std::vector<std::string>{"Wood", "Wood_3", "Wood_2", "Wood_4"}));
    // Two entries for the second and fourth textures. The third kept its own name, and the one
    // left out is not reported here.
    ASSERT_EQ(renamed.size(), 2u);
    EXPECT_EQ(renamed[1].name, "Wood");
    EXPECT_EQ(renamed[1].declaredAs, "Wood_4");
    EXPECT_NE(text.find("// Another texture above is also named Wood: this one is Wood_3 here.\n#declare Wood_3 =\n"),
              std::string::npos);

    testing_support::TempDir dir;
    // False does not mean that no file was written: it also reports that a texture had to be left
    // out. The next check shows the file complete apart from that one.
    EXPECT_FALSE(LibraryInclude::Write(dir.File("lib.inc"), {&first, &bad}, "1.0"));  // written, without 2bad
    EXPECT_EQ(testing_support::ReadFile(dir.File("lib.inc")), LibraryInclude::Text({&first}, "1.0"));
    EXPECT_FALSE(LibraryInclude::Write(dir.File("no/such/dir/lib.inc"), {&first}, "1.0"));
}
