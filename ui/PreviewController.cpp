/*
 * Runs the preview's renders and the menu that controls them. The state is spread over the menu
 * marks, the renderer settings, fit_ and the stored preferences: a choice first updates the marks
 * or the renderer, then Changed() copies the lot into the preferences and asks for a live render.
 * Request() turns the current texture and these options into a job for preview_, whose result
 * comes back through Ended() to the view. NewRenderMenu() has to run before Start(), because
 * fitting, storing and live rendering all use the items it makes.
 */
#include "ui/PreviewController.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/CustomSizeDialog.h"
#include "edit/EditSession.h"
#include "kit/Directories.h"
#include "kit/KrDebug.h"
#include "kit/Menu.h"
#include "kit/MenuItem.h"
#include "kit/SharedFiles.h"
#include "kit/Window.h"
#include "povray/KrTexIncludeFile.h"
#include "render/PovInvoker.h"
#include "render/RenderJob.h"
#include "settings/Settings.h"
#include "ui/LivePreview.h"
#include "ui/PreviewView.h"
#include "dialogs/RenderErrorAlert.h"
#include "povray/RenderFailure.h"

namespace {

// Handed to the renderer while the Anti-aliasing item is marked; 0 is handed over when it is not,
// and any stored value above 0 marks the item again.
constexpr float kAntiAliasOn = 0.3f;
const int32_t kPreviewSizes[] = {32, 64, 96, 128, 160, 192, 256, 384, 512};
// A fitted image leaves room for the preview's frame around it.
constexpr int32_t kFitMargin = 8;
// A fitted preview renders anew once the window has kept its size this long.
constexpr int kFitSettleMs = 300;

}  // namespace

PreviewController::PreviewController(kit::Window *window, PreviewView *view, EditSession *session,
                                     PovInvoker *renderSettings, Settings *settings, const kit::SharedFiles *files)
    : window_(window),
      view_(view),
      session_(session),
      renderSettings_(renderSettings),
      settings_(settings),
      files_(files),
      preview_(std::make_unique<Preview>([this](const Preview::Result &result) { Ended(result); }))
{
    fitTimer_.setSingleShot(true);
    fitTimer_.setInterval(kFitSettleMs);
    // The connection has no context object of its own; it ends with fitTimer_, a member, so the
    // lambda cannot outlive this object.
    QObject::connect(&fitTimer_, &QTimer::timeout, [this] { FitSettled(); });
}

PreviewController::~PreviewController()
{
    // No render may reach the view once this is gone.
    livePreview_.reset();
    // Goes after livePreview_, whose callbacks reach preview_ through RenderLive() and Clear().
    preview_.reset();
    // Null when the dialog was never opened, and deleting null does nothing.
    delete sizeDialog_.data();
}

CustomSizeDialog *PreviewController::SizeDialog() const { return sizeDialog_.data(); }

// The marks start from the stored preferences. The callbacks look up item members such as
// liveItem_ when they run, not when they are made, so a lambda can name the very item that
// AddCommand is about to return.
kit::Menu *PreviewController::NewRenderMenu()
{
    const KrTexPrefs &prefs = settings_->Get();
    auto *render = new kit::Menu("Render");
    render->AddCommand("Render", [this] { Render(); }, 'R');
    liveItem_ = render->AddCommand("Live preview", [this] { Toggle(liveItem_); });
    liveItem_->SetMarked(prefs.livePreview);
    render->AddSeparatorItem();

    auto *scenes = new kit::Menu("Scene");
    scenes->SetRadioMode(true);
    // Without a readable folder the Scene menu simply stays empty.
    if (DIR *directory = opendir(files_->Path("preview-scenes/").c_str())) {
        while (dirent *entry = readdir(directory)) {
            const std::string name = entry->d_name;
            // Cuts the label at the extension: "sphere.pov" is found at 6 and shows as "sphere".
            // The callback keeps a copy of the full name, since SetScene() needs the extension and
            // the loop's string is gone by then. Entries such as "." and ".." have no match and
            // are skipped.
            const size_t pov = name.find(".pov");
            if (pov == std::string::npos)
                continue;
            kit::MenuItem *item = scenes->AddCommand(name.substr(0, pov).c_str(), [this, name] { SetScene(name); });
            item->SetMarked(name == prefs.renderScene);
        }
        closedir(directory);
    }
    render->AddItem(scenes);

    wallsItem_ = render->AddCommand("Walls", [this] { Toggle(wallsItem_); });
    wallsItem_->SetMarked(prefs.renderWalls);
    floorItem_ = render->AddCommand("Floor", [this] { Toggle(floorItem_); });
    floorItem_->SetMarked(prefs.renderFloor);
    skyItem_ = render->AddCommand("Sky", [this] { Toggle(skyItem_); });
    skyItem_->SetMarked(prefs.renderSky);
    render->AddSeparatorItem();

    auto *sizes = new kit::Menu("Size");
    sizes->SetRadioMode(true);
    for (int32_t size : kPreviewSizes) {
        const std::string label = std::to_string(size) + "x" + std::to_string(size);
        kit::MenuItem *item = sizes->AddCommand(label.c_str(), [this, size] { SetSize(size, size); });
        item->SetMarked(size == prefs.renderWidth);
    }
    sizes->AddSeparatorItem();
    fitSizeItem_ = sizes->AddCommand("Fit", [this] {
        Fit();
        Changed();
    });
    customSizeItem_ = sizes->AddCommand("Custom...", [this] { ShowSizeDialog(); });
    // Null when the stored width is none of the listed sizes; ShowSizeDialog() checks for that.
    sizeMark_ = sizes->FindMarked();
    render->AddItem(sizes);

    auto *qualities = new kit::Menu("Quality");
    qualities->SetRadioMode(true);
    for (int32_t quality = 0; quality <= 9; ++quality) {
        kit::MenuItem *item = qualities->AddCommand(std::to_string(quality).c_str(), [this, quality] {
            // The renderer has to hold the new value before Changed(), because Store() reads the
            // quality back from it.
            renderSettings_->SetQuality(quality);
            Changed();
        });
        item->SetMarked(quality == prefs.renderQuality);
    }
    render->AddItem(qualities);

    antiAliasItem_ = render->AddCommand("Anti-aliasing", [this] {
        antiAliasItem_->SetMarked(!antiAliasItem_->IsMarked());
        renderSettings_->SetAntiAlias(antiAliasItem_->IsMarked() ? kAntiAliasOn : 0.0f);
        Changed();
    });
    antiAliasItem_->SetMarked(prefs.renderAntialias > 0);
    return render;
}

void PreviewController::Start()
{
    // As it was left: nothing of the settings changes.
    if (settings_->Get().renderFit)
        Fit();
    livePreview_ = std::make_unique<LivePreview>(
        session_, [this] { RenderLive(); }, [this] { Clear(); });
}

void PreviewController::SetScene(const std::string &scene)
{
    // The renderer gets the full path; Store() keeps only the leaf name, which is what the Scene
    // menu compares with to set its mark.
    renderSettings_->SetFilename(files_->ScenePath(scene).c_str());
    Changed();
}

void PreviewController::Toggle(kit::MenuItem *item)
{
    item->SetMarked(!item->IsMarked());
    Changed();
}

bool PreviewController::LiveOn() const { return liveItem_->IsMarked(); }

void PreviewController::RenderLive()
{
    if (LiveOn())
        Request(false);
    else
        preview_->EndStandby();  // no edit will use them
}

void PreviewController::Changed()
{
    settings_->Change([this](KrTexPrefs &prefs) { Store(&prefs); });
    RenderLive();
}

// Collects every render option from where it lives now, so callers need not say which one changed.
// With no scene set in the renderer, the stored scene stays as it was.
void PreviewController::Store(KrTexPrefs *prefs) const
{
    prefs->renderQuality = int32_t(renderSettings_->Quality());
    prefs->renderAntialias = renderSettings_->AntiAlias();
    if (const char *scene = renderSettings_->Filename())
        prefs->SetRenderScene(kit::LeafName(scene).c_str());
    prefs->renderWidth = int32_t(renderSettings_->Width());
    prefs->renderHeight = int32_t(renderSettings_->Height());
    prefs->renderFit = fit_;
    prefs->renderWalls = wallsItem_->IsMarked();
    prefs->renderFloor = floorItem_->IsMarked();
    prefs->renderSky = skyItem_->IsMarked();
    prefs->livePreview = LiveOn();
}

void PreviewController::SetSize(int32_t width, int32_t height)
{
    // A missing or refused size (0 or less) is ignored by the renderer.
    renderSettings_->SetWidth(width);
    renderSettings_->SetHeight(height);
    // A size of its own ends fitting; a custom one then marks nothing.
    fit_ = false;
    if (fitSizeItem_->IsMarked())
        fitSizeItem_->SetMarked(false);
    sizeMark_ = customSizeItem_->Supermenu()->FindMarked();
    Changed();
}

void PreviewController::Fit()
{
    fit_ = true;
    fitSizeItem_->SetMarked(true);
    sizeMark_ = fitSizeItem_;
    int32_t width = 0;
    int32_t height = 0;
    FitSize(&width, &height);
    renderSettings_->SetWidth(width);
    renderSettings_->SetHeight(height);
}

// The extra 1 turns the rectangle's extent into a count of pixels: a width of 399 is 400 pixels,
// less 8 on both sides gives 384. A view too small for the margins gives 1, never 0 or less.
void PreviewController::FitSize(int32_t *width, int32_t *height) const
{
    const kit::Rect area = view_->Bounds();
    *width = std::max<int32_t>(int32_t(area.Width()) + 1 - 2 * kFitMargin, 1);
    *height = std::max<int32_t>(int32_t(area.Height()) + 1 - 2 * kFitMargin, 1);
}

void PreviewController::ViewResized()
{
    // Starting a running timer begins its wait again, so a drag leads to one timeout after the
    // last resize rather than one for each step.
    if (fit_)
        fitTimer_.start();
}

void PreviewController::FitSettled()
{
    // A fixed size may have been chosen while the timer was running.
    if (!fit_)
        return;
    int32_t width = 0;
    int32_t height = 0;
    FitSize(&width, &height);
    // A window that came back to its old size needs neither a store nor a render.
    if (width == renderSettings_->Width() && height == renderSettings_->Height())
        return;
    renderSettings_->SetWidth(width);
    renderSettings_->SetHeight(height);
    settings_->Change([this](KrTexPrefs &prefs) { Store(&prefs); });
    // Renders without asking LiveOn(), so a fitted image follows the window even when live preview
    // is off.
    if (session_->Current() != nullptr)
        Render();
}

void PreviewController::ShowSizeDialog()
{
    // "Custom..." sits in the radio Size menu but is no size of its own: the
    // mark stays on the size that had it (the dialog's size marks nothing).
    customSizeItem_->SetMarked(false);
    if (sizeMark_ != nullptr)
        sizeMark_->SetMarked(true);
    // Made once and then reused; it is placed relative to the window only when made, so a dialog
    // opened again is not moved back.
    if (sizeDialog_ == nullptr) {
        sizeDialog_ = new CustomSizeDialog([this](int32_t width, int32_t height) { SetSize(width, height); });
        const kit::Rect frame = window_->Frame();
        sizeDialog_->MoveTo(frame.left + 40, frame.top + 40);
    }
    sizeDialog_->Show();
}

void PreviewController::Request(bool onDemand)
{
    if (session_->Current() == nullptr)
        return;
    KrTexSceneOptions options;
    options.walls = wallsItem_->IsMarked();
    options.floor = floorItem_->IsMarked();
    options.sky = skyItem_->IsMarked();
    options.width = renderSettings_->Width();
    options.height = renderSettings_->Height();
    options.gamma = settings_->Get().gamma;

    RenderRequest request = renderSettings_->Request();
    // The image is read from the job's folder as soon as POV-Ray has
    // written it.
    request.output.clear();
    request.finishWhenImageWritten = true;
    std::vector<ImageLink> links;
    // IncludeText() also fills links, so this has to come before links is moved into the request.
    request.inputs = {{"krtex.inc", IncludeText(options, session_->Current(), &links)}};
    request.links = std::move(links);
    // Copied before the request is moved away; Ended() needs this text to explain POV-Ray's errors
    // in terms of the texture.
    renderedInclude_ = request.inputs[0].second;
    // A live render keeps the last image in view; a requested one shows the
    // band until it ends.
    if (onDemand) {
        view_->rendering = true;
        view_->Invalidate();
    }
    preview_->Render(std::move(request), onDemand);
}

// Lowers the rendering flag itself instead of leaving that to Ended(), then empties the view.
void PreviewController::Clear()
{
    preview_->Cancel();
    view_->rendering = false;
    view_->ShowText("");
}

void PreviewController::Ended(const Preview::Result &result)
{
    // The band stays while a newer request waits to render.
    if (result.latest)
        view_->rendering = false;
    switch (result.status) {
    case RenderJob::kRendered:
        view_->DisplayPreviewBitmap(result.image.c_str());
        KrTrace("preview: image shown (run %d)", int(preview_->RunsStarted()));
        break;
    case RenderJob::kFailed:
        // Whatever the view showed belongs to another state of the texture;
        // the view says why, in the texture's terms.
        view_->ShowText(("Render failed\n\n" + (result.exit > 0 ? DescribeRenderFailure(result.error, renderedInclude_)
                                                                : result.error))
                            .c_str());
        // A live render fails quietly; the user sees it in the preview.
        if (result.onDemand)
            ReportRenderError(result.error, result.exit, renderedInclude_);
        break;
    default:
        // No new image or text to show, but the band may have just ended, so the view is drawn
        // again with what it had.
        view_->Invalidate();
        break;
    }
}
