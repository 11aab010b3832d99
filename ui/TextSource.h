#pragma once
// POV-Ray text from the user (the clipboard, a drop, the text panel) as a
// file the importer reads: written into a temporary folder of its own,
// under a name the user understands, and gone with the object. The folder
// holds nothing else, so an #include finds only POV-Ray's include files.

#include <QTemporaryDir>
#include <string>
#include <vector>

class TextSource {
public:
    // Where #include looks after the text's own folder: POV-Ray's library
    // folders, as for files the user imports.
    static std::vector<std::string> IncludeFolders();

    // `name`: the file name the importer's messages show ("pasted text").
    TextSource(const std::string &text, const std::string &name);

    // False when the file could not be written; Path() is then "".
    bool IsWritten() const { return written_; }
    const std::string &Path() const { return path_; }

    // `message` with the temporary folder taken out: "pasted text:3: ...".
    std::string Shown(const std::string &message) const;
    // The line of the text a message "file:line: ..." is about; 0 when it
    // is about another file (one the text includes) or none.
    int LineOf(const std::string &message) const;

private:
    QTemporaryDir folder_;
    std::string path_;
    bool written_ = false;
};
