#pragma once
// The preview of the main window: what is rendered (the current texture),
// how (the preview's render settings: scene, size, quality, anti-aliasing,
// walls, floor, sky) and when (Render, or after every edit with Live
// preview). It builds the Render menu, whose items call it, keeps its
// choices in the settings, and owns the renderer, which runs one POV-Ray
// at a time.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "render/Preview.h"

namespace kit {
class Menu;
class MenuItem;
class SharedFiles;
class Window;
}  // namespace kit
class CustomSizeDialog;
class EditSession;
class KrTexPrefs;
class LivePreview;
class PovInvoker;
class PreviewView;
class Settings;

class PreviewController {
public:
    // Shows its images in `view`, of `window` (which places the custom size
    // dialog); every argument outlives the controller.
    PreviewController(kit::Window *window, PreviewView *view, EditSession *session, PovInvoker *renderSettings,
                      Settings *settings, const kit::SharedFiles *files);
    ~PreviewController();
    PreviewController(const PreviewController &) = delete;
    PreviewController &operator=(const PreviewController &) = delete;

    // The Render menu, marked as the settings say.
    kit::Menu *NewRenderMenu();
    // Starts after the window is built: a fitted preview takes the room it has.
    void Start();

    // Renders the current texture (Render). The latest request wins: a run
    // on an older state is stopped.
    void Render() { Request(true); }
    // After a change of what the preview shows: renders when Live preview is on.
    void RenderLive();
    bool LiveOn() const;
    // True while the preview's size follows the room the window gives it.
    bool FitsPreview() const { return fit_; }
    // The image size that fills the preview area as it is now.
    void FitSize(int32_t *width, int32_t *height) const;
    // The window gave the preview another size.
    void ViewResized();
    // Its choices, into the settings' value.
    void Store(KrTexPrefs *prefs) const;

    Preview &Renderer() { return *preview_; }
    PovInvoker &RenderSettings() { return *renderSettings_; }
    // Null until first asked for; a dialog closed by its close box is gone.
    CustomSizeDialog *SizeDialog() const;

private:
    void Request(bool onDemand);
    void Ended(const Preview::Result &result);
    // No texture is current: the preview stops and shows nothing.
    void Clear();
    // A render option changed: it goes into the settings, and a live preview
    // renders.
    void Changed();
    void SetSize(int32_t width, int32_t height);
    // The preview takes the size of its area, from now on.
    void Fit();
    void FitSettled();
    void ShowSizeDialog();
    // A file of preview-scenes/, as the Scene menu lists them.
    void SetScene(const std::string &scene);
    // Walls, Floor, Sky, Live preview.
    void Toggle(kit::MenuItem *item);

    kit::Window *window_;
    PreviewView *view_;
    EditSession *session_;
    PovInvoker *renderSettings_;
    Settings *settings_;
    const kit::SharedFiles *files_;
    std::unique_ptr<Preview> preview_;
    // The include file of the newest request, whose end is shown.
    std::string renderedInclude_;
    // Renders the preview after every edit of what it shows.
    std::unique_ptr<LivePreview> livePreview_;
    kit::MenuItem *liveItem_ = nullptr;
    kit::MenuItem *wallsItem_ = nullptr;
    kit::MenuItem *floorItem_ = nullptr;
    kit::MenuItem *skyItem_ = nullptr;
    kit::MenuItem *antiAliasItem_ = nullptr;
    // "Custom..." takes the radio mark when chosen; it goes back to the size
    // item that had it.
    kit::MenuItem *customSizeItem_ = nullptr;
    kit::MenuItem *sizeMark_ = nullptr;
    kit::MenuItem *fitSizeItem_ = nullptr;
    bool fit_ = false;
    QTimer fitTimer_;
    QPointer<CustomSizeDialog> sizeDialog_;
};
