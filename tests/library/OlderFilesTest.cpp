// Library files written by an earlier version (tests/library/older-files,
// kept as that version wrote them): they load, are written back byte for
// byte when all of them are saved, and give the text that version exported,
// except where that text was a fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/TextureLibrary.h"
#include "model/LibraryInclude.h"
#include "model/Texture.h"
#include "scene/IncludeFolders.h"
#include "scene/TextureImport.h"
#include "support/TestPaths.h"

using testing_support::ReadFile;
using testing_support::SourceDir;
using testing_support::TempDir;

namespace {

const char *const kFiles[] = {"Checker_Frequency.kvn", "Dull.kvn", "Jade.kvn", "T_Wood32.kvn"};

std::string Older(const std::string &name) { return SourceDir() + "/tests/library/older-files/" + name; }

TEST(OlderFiles, LoadAndAreWrittenBackAsTheyWere)
{
    TempDir dir;
    for (const char *file : kFiles)
        std::filesystem::copy_file(Older(file), dir.File(file));
    std::vector<Texture *> textures;
    {
        TextureLibrary library(dir.Path());
        library.Load(&textures);
        ASSERT_EQ(textures.size(), std::size(kFiles));
        // Every texture encoded anew, as an edit of each would.
        TextureLibrary::ChangedTextures changed(textures.begin(), textures.end());
        std::string error;
        ASSERT_TRUE(library.Save(textures, &changed, &error)) << error;
    }
    for (const char *file : kFiles)
        EXPECT_EQ(ReadFile(dir.File(file)), ReadFile(Older(file))) << file;

    // They stay what they were declared as then: textures.
    std::vector<Texture *> exported;
    Texture *wood = nullptr;
    for (Texture *texture : textures) {
        EXPECT_EQ(texture->kind, Texture::kTexture) << texture->name;
        if (std::string(texture->name) == "T_Wood32")
            wood = texture;
        else
            exported.push_back(texture);
    }
    std::sort(exported.begin(), exported.end(),
              [](const Texture *a, const Texture *b) { return std::string(a->name) < b->name; });
    // The checker's frequency and phase were read but not written then, and
    // a file of then still renders as it did.
    EXPECT_EQ(LibraryInclude::Text(exported, "1.4.1"), ReadFile(Older("export.inc")));

    // That version sorted the out-of-order color map of T_Wood32 when it
    // read the file back; the file holds POV-Ray's order, which the
    // texture now keeps, as a fresh import of woods.inc does.
    ASSERT_NE(wood, nullptr);
    TextureImport import({IncludeFolders::kDefault}, {}, WorkingGamma());
    import.ReadFiles({std::string(IncludeFolders::kDefault) + "/woods.inc"});
    std::vector<std::unique_ptr<Texture>> fresh = import.TakeTextures();
    const auto same = std::find_if(fresh.begin(), fresh.end(),
                                   [](const auto &t) { return std::string(t->name) == "T_Wood32"; });
    ASSERT_NE(same, fresh.end());
    EXPECT_EQ(wood->Text(0), (*same)->Text(0));
    for (Texture *texture : textures)
        delete texture;
}

}  // namespace
