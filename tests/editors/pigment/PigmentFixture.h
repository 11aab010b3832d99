#pragma once
// The running program with the library tree driven by real clicks, for the
// pigment editor inside the main window.

#include <QImage>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "kit/MenuField.h"
#include "kit/MenuItem.h"
#include "kit/OutlineListView.h"
#include "ui/LibraryList.h"
#include "ui/mainwindow/MainWindowFixture.h"
#include "ui/PreviewView.h"
#include "render/PovInvoker.h"
#include "render/Preview.h"
#include "editors/PigmentEditor.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryTreeView.h"

namespace pigment_support {

class PigmentInTheProgramTest : public testing_support::MainWindowTest {
protected:
    // A library of textures with these names, each made by `setup`, saved
    // before the start.
    void WriteTextures(const std::vector<std::string> &names, const std::function<void(Texture *)> &setup)
    {
        auto writer = std::make_unique<KelvaneApp>(program.Path());
        for (const std::string &name : names)
            setup(writer->Document().AddTexture(name.c_str()));
        std::string error;
        ASSERT_TRUE(writer->SaveTextures(&error)) << error;
    }

    void StartShown()
    {
        Start();
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    // Clicks the "Pigment" row of the texture, opening the texture's rows.
    PigmentEditor *OpenPigment(const char *name)
    {
        const int32_t texture = Row(name);
        if (texture < 0) {
            ADD_FAILURE() << "no row " << name;
            return nullptr;
        }
        List()->Expand(List()->ItemAt(texture));
        kit::DrainMessages();
        Click(Row("Pigment", texture));
        return dynamic_cast<PigmentEditor *>(window->Editors().Shown());
    }

    // Chooses a kind the way a click on its menu item does.
    static void ChooseKind(PigmentEditor *editor, const char *label)
    {
        kit::MenuItem *item = editor->typeMenu->Menu()->FindItem(label);
        ASSERT_NE(item, nullptr) << label;
        item->Action()->trigger();
        kit::DrainMessages();
    }

    void Render() { RenderAndWait(); }
    QImage Preview() const { return PreviewImage(); }
};

}  // namespace pigment_support
