/*
 * Renders one texture of the library into an image file through a RenderJob. Run() checks the
 * options and the scene, loads the library, and builds a request from PovInvoker's settings and
 * the texture's include text. It then waits in a local event loop, which either JobEnd or a stop
 * signal ends. After that the job is torn down and the work folder removed before the result is
 * reported.
 */
#include "cli/RenderCommand.h"

#include <QCommandLineParser>
#include <QEventLoop>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "cli/CommandContext.h"
#include "kit/Directories.h"
#include "kit/Handler.h"
#include "kit/StopSignals.h"
#include "model/Texture.h"
#include "povray/RenderInclude.h"
#include "povray/RenderFailure.h"
#include "render/PovInvoker.h"
#include "render/RenderJob.h"
#include "render/WorkFolder.h"
#include "settings/StoredSettings.h"

namespace {

const QCommandLineOption kSizeOption(QStringList{"size"}, "The image's size (default: the preview's).", "WxH");
const QCommandLineOption kSceneOption(QStringList{"scene"}, "The preview scene (default: the preview's).", "NAME");
const QCommandLineOption kQualityOption(QStringList{"quality"}, "POV-Ray's quality, 0 to 11.", "N");
const QCommandLineOption kAntialiasOption(QStringList{"antialias"}, "The antialiasing threshold, 0 (off) to 3.",
                                          "A");
const QCommandLineOption kGammaOption(QStringList{"gamma"},
                                      "The scene's assumed_gamma, 1.0 or srgb (default: the preview's).", "G");

// The pattern for --size lets up to five digits through, so 99999 would pass it; this limit is
// what turns it down.
constexpr int kLargestSide = 16384;

// What the output's extension asks for: the output format (PovInvoker's).
struct ImageFormat {
    const char *extension;
    long outputFormat;
};
// Adding a format here is enough for Run() to accept it, but the usage error and the help name the
// extensions in their own text.
const ImageFormat kFormats[] = {{".png", 0}, {".tga", 2}, {".ppm", 3}};

// Receives the job's end and ends the wait.
class JobEnd : public kit::Handler {
public:
    explicit JobEnd(QEventLoop *loop) : loop_(loop) {}
    void MessageReceived(kit::Message *message) override
    {
        // Other messages must not end the wait, so they are dropped before any field is read.
        if (message->what != MSG_RENDER_JOB_DONE)
            return;
        message->FindInt32("status", &status);
        message->FindString("error", &error);
        message->FindInt32("exit", &exit);
        // Comes last, so that the fields are filled by the time Run() looks at them.
        loop_->quit();
    }
    // Starts as a failure: if the loop ends without the job's message, the run cannot pass for a
    // rendered image.
    int32_t status = RenderJob::kFailed;
    int32_t exit = -1;
    std::string error;

private:
    QEventLoop *loop_;
};

// The scenes --scene can name, for the message that names a missing one.
std::string SceneNames(const std::string &folder)
{
    std::vector<std::string> names;
    // With an error code a missing folder gives an empty list instead of an exception, since this
    // only serves to word another failure.
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".pov")
            names.push_back(entry.path().stem().string());
    // The directory is listed in no fixed order; sorting keeps the message the same from run to
    // run.
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// POV-Ray's error lines as one line.
std::string OneLine(const std::string &text)
{
    // Blank lines go and the others are trimmed: "  first\n\n  second" becomes "first / second".
    QStringList lines;
    for (const QString &line : QString::fromStdString(text).split('\n', Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(" / ").toStdString();
}

}  // namespace

void RenderCommand::AddOptions(QCommandLineParser &parser) const
{
    parser.addOption(kSizeOption);
    parser.addOption(kSceneOption);
    parser.addOption(kQualityOption);
    parser.addOption(kAntialiasOption);
    parser.addOption(kGammaOption);
    parser.addPositionalArgument("NAME", "The texture to render.");
    parser.addPositionalArgument("OUT.png", "The image to write: .png, .tga or .ppm.");
}

int RenderCommand::Run(CommandContext &context) const
{
    const QCommandLineParser &parser = context.Parser();
    const StoredSettings &prefs = context.Prefs();
    const std::string name = context.Argument(0);
    const std::string output = context.Argument(1);

    // The command line first: a wrong one costs no render.
    const ImageFormat *format = nullptr;
    // Case does not matter, so "Oak.PNG" is a PNG. No extension in the table ends another, so at
    // most one entry matches.
    for (const ImageFormat &candidate : kFormats)
        if (QString::fromStdString(output).endsWith(candidate.extension, Qt::CaseInsensitive))
            format = &candidate;
    if (format == nullptr)
        return CommandContext::UsageError("render: " + output + " does not end in .png, .tga or .ppm");

    // The settings' size stands unless --size is given; the range check applies to the option
    // only.
    long width = prefs.renderWidth;
    long height = prefs.renderHeight;
    if (parser.isSet(kSizeOption)) {
        const QRegularExpressionMatch size =
            QRegularExpression("^([0-9]{1,5})x([0-9]{1,5})$").match(parser.value(kSizeOption));
        // A value that does not match becomes 0 and fails the same test as a size out of range.
        // "320x240" gives 320 and 240, while "320" and "0x240" are both refused.
        width = size.hasMatch() ? size.captured(1).toLong() : 0;
        height = size.hasMatch() ? size.captured(2).toLong() : 0;
        if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
            return CommandContext::UsageError("render: --size takes WIDTHxHEIGHT, each 1 to " +
                                              std::to_string(kLargestSide) + ", such as 320x240");
    }
    long quality = prefs.renderQuality;
    if (parser.isSet(kQualityOption)) {
        bool number = false;
        // toLong() gives 0 for text that is no number, and 0 is a valid quality, so `number` has
        // to be tested as well.
        quality = parser.value(kQualityOption).toLong(&number);
        if (!number || quality < 0 || quality > 11)
            return CommandContext::UsageError("render: --quality takes a whole number from 0 to 11");
    }
    double antialias = prefs.renderAntialias;
    if (parser.isSet(kAntialiasOption)) {
        bool number = false;
        antialias = parser.value(kAntialiasOption).toDouble(&number);
        // Written as a negated range so that NaN, which compares false with everything, is refused
        // too.
        if (!number || !(antialias >= 0.0 && antialias <= 3.0))
            return CommandContext::UsageError("render: --antialias takes a number from 0 (off) to 3");
    }
    WorkingGamma gamma = prefs.gamma;
    if (parser.isSet(kGammaOption)) {
        const QString text = parser.value(kGammaOption);
        // Tested here, so FromSetting() only ever sees one of these three spellings.
        if (text != "srgb" && text != "1.0" && text != "1")
            return CommandContext::UsageError("render: --gamma takes 1.0 or srgb");
        gamma = WorkingGamma::FromSetting(text.toStdString());
    }
    std::string scene = parser.isSet(kSceneOption) ? parser.value(kSceneOption).toStdString() : prefs.renderScene;
    // A leaf name only: the option names a scene, not a file elsewhere.
    scene = kit::LeafName(scene);
    // "sphere" becomes "sphere.pov"; a name that already has a dot is used as it stands.
    if (scene.find('.') == std::string::npos)
        scene += ".pov";
    const std::string scenes = kit::SharedFilesDirectory(kit::ProgramDirectory()) + "/preview-scenes";
    const std::string sceneFile = scenes + "/" + scene;
    struct stat info;
    // Looked up before the library is loaded, so a mistyped scene is answered at once, with the
    // names that would work.
    if (stat(sceneFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return context.Fail("no preview scene " + scene + " in " + scenes + " (there are " + SceneNames(scenes) + ")");

    std::vector<std::unique_ptr<Texture>> textures;
    int unreadable = 0;
    if (!context.LoadLibrary(&textures, &unreadable))
        return kExitFailed;
    // Stays null when no name matches exactly, case included. Otherwise it points into `textures`,
    // which keeps the texture alive to the end of Run().
    Texture *texture = nullptr;
    for (const std::unique_ptr<Texture> &candidate : textures)
        if (name == candidate->name)
            texture = candidate.get();
    if (texture == nullptr)
        return context.Fail("no texture named \"" + name + "\" in " + context.LibraryDirectory());

    PovInvoker settings;
    settings.SetPovRayPath(prefs.PovRayProgram().c_str());
    settings.SetFilename(sceneFile.c_str());
    settings.SetWidth(width);
    settings.SetHeight(height);
    settings.SetQuality(quality);
    settings.SetAntiAlias(float(antialias));
    settings.SetOutputFormat(format->outputFormat);
    settings.SetDisplay(false);
    std::error_code error;
    // Made absolute so that the path does not depend on the directory it is later used from. If
    // that fails, the path goes on as it was given.
    const std::string absolute = std::filesystem::absolute(output, error).string();
    settings.SetOutputFilename(error ? output.c_str() : absolute.c_str());
    // Taken after all the setters, since it is built from the settings made so far.
    RenderRequest request = settings.Request();
    // The command is done when the image is; POV-Ray takes a few tenths of
    // a second more to exit.
    request.finishWhenImageWritten = true;
    RenderSceneOptions options;
    options.width = width;
    options.height = height;
    options.gamma = gamma;
    std::vector<ImageLink> links;
    // Has to stay the first input: the failure message below reads this text as inputs[0].
    request.inputs.emplace_back("krtex.inc", IncludeText(options, texture, &links));
    request.links = links;

    // The loop and the handler are declared outside the block, so they outlive the job that
    // reports to them.
    QEventLoop loop;
    JobEnd end(&loop);
    int stoppedBy = 0;
    {
        // Stopped from outside, the run ends with POV-Ray and its folder
        // gone, and the image where it was.
        kit::StopSignals stop([&](int number) {
            stoppedBy = number;
            loop.quit();
        });
        // Declared after `stop`, so it is destroyed first and the signals stay handled while the
        // job is taken down.
        RenderJob job(1, request, &end);
        job.Start();
        loop.exec();
    }
    // Jobs must have ended before the work folder is removed on the next line, as they may still
    // be using it.
    RenderJob::WaitForEndedJobs();
    WorkFolder::Remove();
    // Tested before the status, which after a stop may still be the initial failure and would be
    // reported as a failed render.
    if (stoppedBy != 0) {
        context.Fail("render of \"" + name + "\" stopped; nothing written");
        kit::StopSignals::Resend(stoppedBy);
    }
    // With an exit status above 0 the error is explained with the help of the include text.
    // Otherwise, as with the initial -1, the job's own message is used unchanged. OneLine() then
    // fits either into one line.
    if (end.status != RenderJob::kRendered)
        return context.Fail("cannot render \"" + name + "\": " +
                            OneLine(end.exit > 0 ? DescribeRenderFailure(end.error, request.inputs[0].second) : end.error));
    return kExitOk;
}
