#pragma once
// The program as the color map editor and the pattern views see it: an
// application on a program directory and a settings folder of its own, a
// current texture, and views shown in windows of their own. Every alert is
// answered by `alertAnswer` and its texts kept.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KelvaneApp.h"
#include "edit/EditSession.h"
#include "widgets/ColorCell.h"
#include "colormap/ColorMapEditor.h"
#include "kit/Alert.h"
#include "kit/Button.h"
#include "kit/Window.h"
#include "model/Texture.h"
#include "support/TestPaths.h"
#include "widgets/SliderField.h"

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
        kit::Alert::SetResponder([this](const kit::Alert &alert) {
            alerts.push_back(alert.Title() + "|" + alert.Text());
            return alertAnswer(alert);
        });
        const std::string directory = programs.File("Kelvane");
        std::filesystem::create_directories(directory);
        application = std::make_unique<KelvaneApp>(directory);
        app = application.get();
        texture = application->Document().AddTexture("Stone");
        app->Session()->Select(texture);
        editor = app->colorMapWindow;
    }

    void TearDown() override
    {
        hosts.clear();
        application.reset();
        kit::Alert::SetResponder(nullptr);
    }

    Pigment *pigment() const { return texture->pigment.get(); }

    // Shows `view` in a window of its own (it is attached there).
    template <class V>
    V *Host(V *view)
    {
        const kit::Rect frame = view->Frame();
        auto window = std::make_unique<kit::Window>(
            kit::Rect(50, 50, 50 + frame.right + 6, 50 + frame.bottom + 6), "Host", kit::kTitledWindow);
        window->AddChild(view);
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        hosts.push_back(std::move(window));
        return view;
    }

    static void Click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(widget, button, {}, QPoint(widget->width() / 2, widget->height() / 2));
        kit::DrainMessages();
    }
    static void Press(kit::Button *button) { Click(button->PushButton()); }

    // Types `text` over the row's number field and confirms it with Enter.
    static void Type(SliderField *row, const char *text)
    {
        QLineEdit *field = row->NumberField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        kit::DrainMessages();
    }

    ColorCell *Cell(size_t i) const { return editor->cells.at(i); }

    testing_support::TempDir settings;
    testing_support::TempDir programs;
    std::unique_ptr<KelvaneApp> application;
    // The application of this test, as the windows are handed it.
    KelvaneApp *app = nullptr;
    Texture *texture = nullptr;
    ColorMapEditor *editor = nullptr;
    std::vector<std::unique_ptr<kit::Window>> hosts;
    std::function<int32_t(const kit::Alert &)> alertAnswer = [](const kit::Alert &) { return 0; };
    std::vector<std::string> alerts;
};

inline bool SameColor(const Color &a, const Color &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.filter == b.filter &&
           a.transmit == b.transmit;
}

// For failure messages.
inline std::ostream &operator<<(std::ostream &out, const Color &c)
{
    return out << "<" << c.red << ", " << c.green << ", " << c.blue << ", " << c.filter << ", " << c.transmit
               << ">";
}

// A map of (color, position) stops, added in the order given.
inline ColorMap MakeMap(std::initializer_list<std::pair<Color, float>> stops)
{
    ColorMap map;
    for (const auto &stop : stops)
        map.AddColor(stop.first, stop.second);
    return map;
}
