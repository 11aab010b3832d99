#pragma once
// Brings the textures of POV-Ray files into the model: every declaration of
// the files read is either a new texture or a line saying why not. Textures
// whose names are taken get a number ("Jade_2").

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scene/SceneReader.h"

class Texture;

class TextureImport {
public:
    struct Entry {
        std::string file;
        int line = 0;
        std::string name;        // as declared
        std::string importedAs;  // the new texture's name; "" when skipped
        std::string reason;      // why it was skipped
        // What was declared: a texture, a pigment, a normal or a finish
        // (a texture is made of each), or kOther.
        SceneReader::Declaration::Kind kind = SceneReader::Declaration::kOther;
    };

    // `taken`: the names the library's textures already have. `editor`: the
    // gamma the textures are rendered with; the colours of a file that sets
    // another assumed_gamma are brought into it, so that they look as they do
    // in that file's scene.
    TextureImport(std::vector<std::string> includeFolders, std::set<std::string> taken, WorkingGamma editor);
    ~TextureImport();

    // Reads the files in order, each after the ones before as if they
    // included each other, so a file may use what an earlier one declares
    // (colors.inc, then stones1.inc). What one of these files declares is
    // imported even when another of them includes it first (metals.inc
    // includes golds.inc). A file with an error POV-Ray would stop at
    // imports nothing; its entry of the result says where and why,
    // POV-Ray-style ("file:line: message"), the others are "".
    std::vector<std::string> ReadFiles(const std::vector<std::string> &paths);

    // From now on each texture goes into the group named after the file that
    // declares it ("woods" for woods.inc); otherwise into none.
    void GroupByFile() { groupByFile_ = true; }

    // For a read on another thread. Cancel() may come from any thread: the
    // file being read ends with the error "Cancelled" and no other file is
    // read. The progress, how far through all the files (0 to 1), is called
    // on the reading thread, now and then and after each file.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }
    void SetProgress(std::function<void(double)> progress) { progress_ = std::move(progress); }
    // How long one file may take (SceneReader::Watch).
    void SetTimeLimit(std::chrono::steady_clock::duration limit) { timeLimit_ = limit; }

    // What the files read so far declared, in order.
    const std::vector<Entry> &Entries() const { return entries_; }
    // The new textures, for the caller to own; the import forgets them.
    std::vector<std::unique_ptr<Texture>> TakeTextures();

    // "file:line: imported Name", "file:line: imported Name as Name_2" or
    // "file:line: skipped Name: reason".
    static std::string Line(const Entry &entry);

private:
    bool groupByFile_ = false;
    void Import(const SceneReader::Declaration &declaration);
    std::string NameApart(const std::string &name);
    static std::string Canonical(const std::string &path);
    // The group a file's textures go into: its name without the ending.
    static std::string GroupOfFile(const std::string &path);

    SceneReader reader_;
    WorkingGamma editor_;
    std::set<std::string> taken_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::atomic<bool> cancelled_{false};
    std::function<void(double)> progress_;
    std::chrono::steady_clock::duration timeLimit_ = SceneReader::Watch().timeLimit;
};
