#pragma once
// Where things live: the program's own directory, the user's home and
// settings directories, and plain path arithmetic. POSIX only, no Qt.

#include <string>

#include "kit/Status.h"

namespace kit {

// The directory that holds the running executable ("" when it is unknown).
std::string ProgramDirectory();

// The folder holding what the program reads beside itself (preview-scenes/,
// help/): `programDirectory` when it holds preview-scenes/ (a build folder),
// else "<programDirectory>/../share/kelvane" (an installed program), which
// may be read-only.
std::string SharedFilesDirectory(const std::string &programDirectory);

// $HOME when set, else the home directory of the user's password entry,
// else "/".
std::string HomeDirectory();

// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
std::string UserSettingsDirectory();

// $XDG_DATA_HOME when it is set to an absolute path, else ~/.local/share.
std::string UserDataDirectory();

// $XDG_CACHE_HOME when it is set to an absolute path, else ~/.cache.
std::string UserCacheDirectory();

// The path without its last component, as dirname(3) gives it:
// "/a/b" -> "/a", "/a" -> "/", "a" -> ".", "/" -> "/".
std::string ParentDirectory(const std::string &path);

// The last component, as basename(3) gives it: "/a/b/" -> "b", "/" -> "/".
std::string LeafName(const std::string &path);

// Creates the directory and any missing parents (mode 0700, narrowed by the
// umask). kOk when it exists afterwards, kFileError otherwise.
status_t CreateDirectory(const std::string &path);

}  // namespace kit
