/*
 * Builds a scene's path as text, without checking that the file exists.
 */
#include "kit/SharedFiles.h"

#include "kit/Directories.h"

namespace kit {

std::string SharedFiles::ScenePath(const std::string &name) const
{
    return Path("preview-scenes/" + LeafName(name));
}

}  // namespace kit
