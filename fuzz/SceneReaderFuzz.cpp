// An imported POV-Ray file is outside input. The input is cut at its NUL
// bytes into a scene and the files it may include (a.inc, b.inc, c.inc, in
// the same folder), and imported as `kelvane import` does. Besides not
// crashing, leaking or running away, every texture it imports must be one
// the rest of the program can take: its text reads back as itself,
// declares its own name and nothing else, and it comes back the same from
// a library file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzFolder.h"
#include "library/TextureLibrary.h"
#include "model/Texture.h"
#include "scene/TextureImport.h"

namespace {

const char *const kFiles[] = {"scene.pov", "a.inc", "b.inc", "c.inc"};

void Write(const std::string &path, const std::string &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
        std::abort();
}

void Check(bool promise, const char *what, const std::string &detail)
{
    if (promise)
        return;
    std::fprintf(stderr, "SceneReaderFuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The texture's own text, as the library and the export write it, read
// back alone.
void CheckTextReadsBack(const FuzzFolder &folder, const Texture &texture)
{
    const std::string text = texture.Text(1);
    const std::string path = folder.File("back.inc");
    Write(path, std::string("#declare ") + texture.name + " =\n" + text + "\n");
    TextureImport again({}, {}, WorkingGamma());
    const std::vector<std::string> errors = again.ReadFiles({path});
    Check(errors.at(0).empty(), "the text of an imported texture does not read back", errors.at(0) + "\n" + text);
    Check(again.Entries().size() == 1 && again.Entries()[0].name == texture.name,
          "the text of an imported texture declares more than its own name", text);
    const std::vector<std::unique_ptr<Texture>> back = again.TakeTextures();
    Check(back.size() == 1, "the text of an imported texture is skipped when read back",
          again.Entries()[0].reason + "\n" + text);
    Check(back[0]->Text(1) == text, "the text of an imported texture reads back as another", text + back[0]->Text(1));
}

void CheckLibraryRoundTrip(const FuzzFolder &folder, Texture *texture)
{
    std::string error;
    {
        TextureLibrary library(folder.Path());
        std::vector<Texture *> none;
        library.Load(&none);
        TextureLibrary::ChangedTextures changed{texture};
        Check(library.Save({texture}, &changed, &error), "an imported texture cannot be saved", error);
    }
    std::vector<Texture *> loaded;
    TextureLibrary library(folder.Path());
    library.Load(&loaded);
    Check(loaded.size() == 1 && loaded[0]->name == std::string(texture->name) &&
              loaded[0]->Text(1) == texture->Text(1),
          "an imported texture comes back from its library file as another", texture->Text(1));
    for (Texture *t : loaded)
        delete t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder files, back, library;
    files.Empty();
    library.Empty();
    const std::string input(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    for (const char *name : kFiles) {
        const size_t end = std::min(input.find('\0', start), input.size());
        Write(files.File(name), input.substr(start, end - start));
        if (end == input.size())
            break;
        start = end + 1;
    }

    TextureImport import({files.Path()}, {}, WorkingGamma());
    // Loops that run to the reader's bounds take long under the sanitizers:
    // a shorter limit leaves more time for other inputs.
    import.SetTimeLimit(std::chrono::seconds(2));
    import.ReadFiles({files.File("scene.pov")});
    for (const std::unique_ptr<Texture> &texture : import.TakeTextures()) {
        CheckTextReadsBack(back, *texture);
        library.Empty();
        CheckLibraryRoundTrip(library, texture.get());
    }
    return 0;
}
