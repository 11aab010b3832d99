#pragma once
// Where POV-Ray looks for the files #include names, after the including
// file's own folder: the Library_Path lines of its configuration.

#include <string>
#include <vector>

class IncludeFolders {
public:
    static constexpr const char *kDefault = "/usr/share/povray-3.7/include";

    // The folders of the user's povray.ini (under `home`, when not empty),
    // then of the system's, that exist; kDefault when none is given.
    static std::vector<std::string> Find(const std::string &home);

    // The Library_Path (or +L) folders of povray.ini text, in order, quotes
    // taken off.
    static std::vector<std::string> FromConfiguration(const std::string &text);
};
