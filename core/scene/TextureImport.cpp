/*
 * Runs every path through one shared reader and turns the declarations it reports into textures,
 * or into entries saying why not. ReadFiles filters the declarations, Import converts one and
 * records the outcome, and NameApart settles its name. Entries, textures and taken names pile up
 * from call to call, so a later read does not reuse an earlier name.
 */
#include "scene/TextureImport.h"

#include "library/LibraryFolder.h"

#include <filesystem>

#include "model/Texture.h"
#include "scene/SceneMapping.h"

namespace {

// What the library entry is declared as when exported.
Texture::Kind KindOf(SceneReader::Declaration::Kind kind)
{
    // Any kind without a case of its own becomes a full texture. kOther would land there too, but
    // Import turns it away before asking.
    switch (kind) {
    case SceneReader::Declaration::kPigment:
        return Texture::kPigment;
    case SceneReader::Declaration::kNormal:
        return Texture::kNormal;
    case SceneReader::Declaration::kFinish:
        return Texture::kFinish;
    default:
        return Texture::kTexture;
    }
}

// The colours of `texture`, meant under `from`, as the same light under `to`.
SceneTexture InGamma(SceneTexture texture, WorkingGamma from, WorkingGamma to)
{
    // Components 0 to 2 are taken to linear light with the source gamma, then encoded again with
    // the target's.
    auto convert = [&](SceneColor &color) {
        for (size_t i = 0; i < 3; ++i)
            color[i] = to.FromLinear(from.ToLinear(color[i]));
    };
    convert(texture.pigment.color);
    for (SceneColor &color : texture.pigment.list)
        convert(color);
    for (auto &entry : texture.pigment.colorMap)
        convert(entry.second);
    // A layer is a texture that can hold layers itself, hence the recursion.
    for (SceneTexture &layer : texture.layers)
        layer = InGamma(std::move(layer), from, to);
    return texture;
}

}  // namespace

TextureImport::TextureImport(std::vector<std::string> includeFolders, std::set<std::string> taken,
                             WorkingGamma editor)
    : reader_(std::move(includeFolders)), editor_(editor), taken_(std::move(taken))
{
    reader_.SetEditorGamma(editor);
}

TextureImport::~TextureImport() = default;

std::string TextureImport::Canonical(const std::string &path)
{
    // With an error code a failure is reported instead of thrown; the path is then compared as it
    // was given.
    std::error_code error;
    const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
    return error ? path : canonical;
}

std::vector<std::string> TextureImport::ReadFiles(const std::vector<std::string> &paths)
{
    // Collected before the first read, so that a declaration met through an include is recognised
    // even when its file comes later in the list.
    std::set<std::string> named;
    for (const std::string &path : paths)
        named.insert(Canonical(path));
    // Keeps a declaration from coming in twice within this call: once through an include and again
    // when its own file has its turn.
    std::set<std::pair<std::string, std::string>> done;  // file and name
    std::vector<std::string> errors;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string &path = paths[i];
        // Files left after a cancel still get an error, so the result has one element per path, in
        // the same order.
        if (cancelled_) {
            errors.push_back(path + ": Cancelled");
            continue;
        }
        SceneReader::Watch watch;
        watch.timeLimit = timeLimit_;
        watch.cancelled = &cancelled_;
        // Maps progress within one file onto the whole run: halfway through the second of four
        // files gives (1 + 0.5) / 4 = 0.375.
        if (progress_)
            watch.progress = [this, i, &paths](double done) { progress_((double(i) + done) / double(paths.size())); };
        reader_.SetWatch(std::move(watch));
        const bool read = reader_.Read(path);
        if (progress_)
            progress_(double(i + 1) / double(paths.size()));
        if (!read) {
            errors.push_back(reader_.Error());
            continue;
        }
        errors.emplace_back();
        for (const SceneReader::Declaration &declaration : reader_.Declarations()) {
            // Only used: what files that were not named declare.
            if (declaration.depth != 0 && named.count(Canonical(declaration.file)) == 0)
                continue;
            if (!done.insert({Canonical(declaration.file), declaration.name}).second)
                continue;
            Import(declaration);
        }
    }
    // Drops the progress callback, which refers to the caller's `paths` and must not outlive this
    // call.
    reader_.SetWatch(SceneReader::Watch());
    return errors;
}

std::string TextureImport::GroupOfFile(const std::string &path)
{
    std::string stem = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // Only the last ending goes, and a leading dot is no ending: "a.b.inc" gives "a.b", ".woods"
    // stays whole.
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.resize(dot);
    return LibraryFolder::GroupNameFrom(stem);
}

void TextureImport::Import(const SceneReader::Declaration &declaration)
{
    {
        Entry entry;
        entry.file = declaration.file;
        entry.line = declaration.line;
        entry.name = declaration.name;
        entry.kind = declaration.kind;
        if (!declaration.unsupported.empty()) {
            entry.reason = declaration.unsupported;
        } else if (declaration.kind == SceneReader::Declaration::kOther) {
            entry.reason = declaration.what + ", not a texture";
        } else {
            auto texture = std::make_unique<Texture>();
            texture->kind = KindOf(declaration.kind);
            // A file that sets no gamma counts as written for the editor's, so its colours stay
            // untouched.
            const WorkingGamma file = reader_.FileGamma().value_or(editor_);
            SceneTexture converted;
            const SceneTexture *scene = declaration.texture.get();
            if (file != editor_)
                scene = &(converted = InGamma(*scene, file, editor_));
            // The name is claimed only once the conversion has succeeded, so a skipped declaration
            // uses up no number. Its importedAs stays empty, which is how Line() tells a skip.
            if (SceneMapping::ToTexture(*scene, texture.get(), &entry.reason)) {
                entry.importedAs = NameApart(declaration.name);
                texture->SetName(entry.importedAs.c_str());
                if (groupByFile_)
                    texture->group = GroupOfFile(declaration.file);
                textures_.push_back(std::move(texture));
            }
        }
        entries_.push_back(std::move(entry));
    }
}

std::vector<std::unique_ptr<Texture>> TextureImport::TakeTextures() { return std::move(textures_); }

std::string TextureImport::NameApart(const std::string &declared)
{
    const std::string name = Texture::ValidName(declared);
    std::string candidate = name;
    // With "Jade" and "Jade_2" taken the result is "Jade_3". The name is cut before the suffix
    // goes on, so the whole stays within kMaxNameLength.
    for (int number = 2; taken_.count(candidate) != 0; ++number) {
        const std::string suffix = "_" + std::to_string(number);
        candidate = name.substr(0, Texture::kMaxNameLength - suffix.size()) + suffix;
    }
    taken_.insert(candidate);
    return candidate;
}

std::string TextureImport::Line(const Entry &entry)
{
    std::string line = entry.file + ":" + std::to_string(entry.line) + ": ";
    if (entry.importedAs.empty())
        return line + "skipped " + entry.name + ": " + entry.reason;
    line += "imported " + entry.name;
    if (entry.importedAs != entry.name)
        line += " as " + entry.importedAs;
    return line;
}
