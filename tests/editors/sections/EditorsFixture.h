#pragma once
// An application object on a program directory and settings folder of its
// own, a current texture, and a window to show an editor in, driven by real
// mouse and key events.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>

#include "app/KelvaneApp.h"
#include "edit/EditSession.h"
#include "kit/Alert.h"
#include "kit/Handler.h"
#include "kit/TextControl.h"
#include "kit/Window.h"
#include "model/Texture.h"
#include "support/SliderDrag.h"
#include "support/TestPaths.h"
#include "widgets/FloatSlider.h"

namespace editors_support {

// The section area of the main window at its default size and at its
// minimum, in the editors' own coordinates.
const kit::Rect kDefaultArea(0, 0, 296, 480);
const kit::Rect kMinimumArea(0, 0, 263, 341);

class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        kit::Alert::SetResponder([](const kit::Alert &) { return 0; });
        std::filesystem::create_directories(programs.File("Kelvane"));
        application = std::make_unique<KelvaneApp>(programs.File("Kelvane"));
        app = application.get();
        texture = application->Document().AddTexture("Edited");
        Select(texture);
        window = std::make_unique<kit::Window>(kit::Rect(50, 50, 50 + kDefaultArea.right, 50 + kDefaultArea.bottom),
                                               "Editors", kit::kTitledWindow);
    }

    void TearDown() override
    {
        window.reset();
        application.reset();
        kit::Alert::SetResponder(nullptr);
    }

    // Makes `texture` (one of the library's) current; null: none.
    void Select(Texture *texture) { app->Session()->Select(texture); }
    EditSession *Session() { return app->Session(); }

    // Adds `view` to the window (attaching it) and shows the window.
    template <class V>
    V *Show(V *view)
    {
        window->AddChild(view);
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return view;
    }

    // Takes the view out of the window and adds it again, as the main window
    // does on each selection.
    void Reattach(kit::View *view)
    {
        window->RemoveChild(view);
        window->AddChild(view);
        kit::DrainMessages();
    }

    // Types over a field's text and confirms it with Enter.
    static void Type(QLineEdit *field, const char *text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        kit::DrainMessages();
    }
    static void Type(SliderField *slider, const char *text) { Type(slider->NumberField(), text); }
    static void Type(kit::TextControl *field, const char *text) { Type(field->LineEdit(), text); }

    static std::string Text(SliderField *slider) { return slider->NumberField()->text().toStdString(); }
    static std::string Text(kit::TextControl *field) { return field->Text(); }

    // Drags the slider's thumb `dx` pixels with the mouse.
    static void Drag(SliderField *row, int dx) { testing_support::DragThumb(row->Slider(), dx); }

    static void Click(QPushButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        kit::DrainMessages();
    }

    testing_support::TempDir settings;
    testing_support::TempDir programs;
    std::unique_ptr<KelvaneApp> application;
    // The application of this test, as the windows are handed it.
    KelvaneApp *app = nullptr;
    Texture *texture = nullptr;  // the library's
    std::unique_ptr<kit::Window> window;
};

}  // namespace editors_support
