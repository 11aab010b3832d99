// The document: textures come in from the library folder at their places in
// the listing, whatever the session did meanwhile, and what the session
// changes is what the next save writes.
#include "document/LibraryDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "edit/TextureField.h"
#include "model/Texture.h"
#include "support/DefaultLibrary.h"
#include "support/TestPaths.h"

using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteLibrary;

namespace {

std::string Names(const std::vector<Texture *> &textures)
{
    std::string names;
    for (const Texture *texture : textures)
        names += std::string(names.empty() ? "" : " ") + texture->name;
    return names;
}

}  // namespace

TEST(LibraryDocumentTest, StepsKeepTheirPlacesWhileTheLibraryIsReadInTheBackground)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"T0", "T1", "T2", "T3", "T4", "T5", "T6"});
    LibraryDocument document(folder.Path());
    document.readInBackgroundFrom = 4;
    std::vector<size_t> told;
    document.SetLoadListener([&](size_t file, Texture *texture) {
        told.push_back(file);
        EXPECT_EQ(texture->name, TextureLibrary::NameOfFile(document.ListedFiles()[file]));
    });
    ASSERT_TRUE(document.Listed(true));
    ASSERT_TRUE(document.ReadsInBackground());
    document.StartReading();

    // The user reaches two textures before the background does, deletes one
    // and makes a new one; the rest of the library comes in after that.
    EditSession &session = document.Session();
    Texture *t3 = document.TextureOfFile(3);
    Texture *t5 = document.TextureOfFile(5);
    EXPECT_EQ(Names(document.Textures()), "T3 T5");
    ASSERT_TRUE(session.DeleteTexture(t5));
    Texture *fresh = session.AddNewTexture("Fresh");
    EXPECT_EQ(Names(document.Textures()), "T3 Fresh");
    document.ReadAll();
    EXPECT_FALSE(document.Reading());
    EXPECT_EQ(Names(document.Textures()), "T0 T1 T2 T3 T4 T6 Fresh");
    EXPECT_EQ(document.TextureOfFile(3), t3);

    session.Undo();  // the new texture
    session.Undo();  // the delete: back at its place in the listing
    EXPECT_EQ(Names(document.Textures()), "T0 T1 T2 T3 T4 T5 T6");
    EXPECT_EQ(document.Textures()[5], t5);
    session.Redo();
    session.Redo();
    EXPECT_EQ(Names(document.Textures()), "T0 T1 T2 T3 T4 T6 Fresh");
    EXPECT_EQ(document.Textures().back(), fresh);

    // Every file came in once, and was told once.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(LibraryDocumentTest, WhatTheSessionChangesIsWhatTheNextSaveWrites)
{
    TempDir folder;
    WriteLibrary(folder.Path(), {"Oak", "Pine"});
    // A name that is no valid identifier is made one, and saved as such.
    {
        Texture odd("Odd");
        odd.SetName("3 odd");
        ASSERT_TRUE(WriteFile(folder.File("odd.kvn"), odd.Flatten().Flatten()));
    }
    LibraryDocument document(folder.Path());
    int told = 0;
    document.SetChangeListener([&] { ++told; });
    document.ReadAll();
    ASSERT_EQ(Names(document.Textures()), "Oak _3_odd Pine");
    Texture *oak = document.Textures()[0];
    Texture *odd = document.Textures()[1];
    Texture *pine = document.Textures()[2];
    EXPECT_TRUE(document.IsChanged(odd));
    EXPECT_FALSE(document.IsChanged(oak));

    EditSession &session = document.Session();
    session.Select(oak);
    session.Set("Phong", &InFinish<&Finish::phong>, 0.25f);
    session.Select(pine);  // selecting is no change
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(document.IsChanged(oak));
    EXPECT_FALSE(document.IsChanged(pine));
    std::string error;
    ASSERT_TRUE(document.Save(&error)) << error;
    EXPECT_FALSE(document.IsChanged(oak));
    EXPECT_FALSE(document.IsChanged(odd));

    session.DeleteTexture(pine);
    EXPECT_EQ(told, 2);
    ASSERT_TRUE(document.Save(&error)) << error;
    LibraryDocument reopened(folder.Path());
    reopened.ReadAll();
    // The odd one's file now has its valid name, which sorts first.
    ASSERT_EQ(Names(reopened.Textures()), "_3_odd Oak");
    EXPECT_EQ(reopened.Textures()[1]->finish->phong, 0.25f);
}
