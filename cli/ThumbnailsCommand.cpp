/*
 * Fills the swatch cache for the library's textures and reports the outcome. Run checks the size
 * option, loads the library, hands one text per texture to the fill, and lets unreadable files
 * pass until the end, where they turn the exit code into a failure. The fill and its signal
 * handler live in an inner block, so both are gone before the work folder is removed. Progress
 * goes to standard error, the summary to standard output.
 */
#include "cli/ThumbnailsCommand.h"

#include <QCommandLineParser>
#include <cstdio>
#include <unistd.h>

#include "cli/CommandContext.h"
#include "kit/StopSignals.h"
#include "model/Texture.h"
#include "render/SwatchFill.h"
#include "settings/StoredSettings.h"
#include "render/WorkFolder.h"

namespace {

const QCommandLineOption kSizeOption(QStringList{"size"}, "Swatches of N by N pixels (the library tree's: 32).", "N");

std::string Plural(int count, const char *one, const char *many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void ThumbnailsCommand::AddOptions(QCommandLineParser &parser) const { parser.addOption(kSizeOption); }

int ThumbnailsCommand::Run(CommandContext &context) const
{
    int size = SwatchRenderer::kDefaultSize;
    if (context.Parser().isSet(kSizeOption)) {
        bool number = false;
        size = context.Parser().value(kSizeOption).toInt(&number);
        // toInt clears `number` for text that is not a whole number or does not fit an int. With
        // the present bounds 8 and 512 pass, 7 and 513 do not.
        if (!number || size < kMinSize || size > kMaxSize)
            return CommandContext::UsageError("thumbnails: --size takes a whole number of pixels from " +
                                              std::to_string(kMinSize) + " to " + std::to_string(kMaxSize));
    }

    std::vector<std::unique_ptr<Texture>> textures;
    int unreadable = 0;
    if (!context.LoadLibrary(&textures, &unreadable))
        return kExitFailed;
    std::vector<std::string> texts;
    texts.reserve(textures.size());
    for (const std::unique_ptr<Texture> &texture : textures)
        texts.push_back(texture->Text(0));

    // On a terminal the progress line is rewritten in place; elsewhere each
    // step is a line of its own.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    bool told = false;
    int stoppedBy = 0;
    SwatchFill::Report report;
    {
        // Declared before the signal handler, so it is destroyed after it: the handler's callback
        // calls Stop on this object.
        SwatchFill fill{SwatchCache(), size, context.Prefs().gamma};
        fill.Renderer().SetPovRayPath(context.Prefs().PovRayProgram());
        // Stopped from outside, the runs end with the fill, before the
        // work folder goes.
        kit::StopSignals stop([&](int number) {
            stoppedBy = number;
            fill.Stop();
        });
        report = fill.Run(texts, [&](int done, int missing) {
            fprintf(stderr, terminal ? "\rRendering swatches: %d of %d" : "Rendering swatches: %d of %d\n", done,
                    missing);
            fflush(stderr);
            told = true;
        });
    }
    // The rewritten line has no newline of its own; without this one the next output would carry
    // on behind it.
    if (terminal && told)
        fputc('\n', stderr);
    WorkFolder::Remove();
    // By now the fill has ended and the work folder is removed, so nothing is left to tidy when
    // the signal is sent again.
    if (stoppedBy != 0) {
        context.Fail("thumbnails stopped; " + Plural(report.rendered, "swatch", "swatches") + " rendered");
        kit::StopSignals::Resend(stoppedBy);
    }

    std::string line = "Rendered " + Plural(report.rendered, "swatch", "swatches");
    char seconds[32];
    snprintf(seconds, sizeof seconds, " in %.1f s", report.seconds);
    line += seconds;
    std::vector<std::string> notes;
    if (report.refused > 0)
        notes.push_back(std::to_string(report.refused) + " refused by POV-Ray");
    if (report.cached > 0)
        notes.push_back(std::to_string(report.cached) + " already in the cache");
    // Two refused and five cached swatches give " (2 refused by POV-Ray, 5 already in the cache)".
    for (size_t i = 0; i < notes.size(); ++i)
        line += (i == 0 ? " (" : ", ") + notes[i];
    if (!notes.empty())
        line += ")";
    printf("%s\n", line.c_str());
    // Output to a file or pipe is buffered, so a full disk may show only at the flush, not at the
    // printf.
    if (fflush(stdout) != 0)
        return context.Fail("cannot write to standard output");
    if (report.failed > 0)
        return context.Fail(Plural(report.failed, "swatch was", "swatches were") + " not rendered: " + report.failure);
    return unreadable == 0 ? kExitOk : kExitFailed;
}
