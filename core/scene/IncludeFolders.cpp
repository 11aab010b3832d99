/*
 * Collects the folders that are searched for include files. Find reads the user's povray.ini and
 * then the system's, passes each text to FromConfiguration for its folder lines, and keeps those
 * that exist as directories. A configuration that cannot be read is passed over, and the built-in
 * default is used when nothing is left.
 */
#include "scene/IncludeFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "kit/FileIO.h"

namespace {

std::string Trim(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool ReadSmallFile(const std::string &path, std::string *text)
{
    // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool read = kit::ReadAll(fd, 1u << 20, text);
    ::close(fd);
    return read;
}

}  // namespace

std::vector<std::string> IncludeFolders::FromConfiguration(const std::string &text)
{
    std::vector<std::string> folders;
    size_t start = 0;
    // The last line counts even without a newline: end then becomes the text's size and start goes
    // past it, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        std::string value;
        // "library_path" has 12 characters, so that much of the line is compared, in lower case:
        // "Library_Path=/a" gives "/a".
        std::string key = line.substr(0, std::min(line.size(), size_t(12)));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (key == "library_path") {
            const size_t equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            value = Trim(line.substr(equals + 1));
        } else if (line.size() > 2 && line[0] == '+' && (line[1] == 'L' || line[1] == 'l')) {
            value = Trim(line.substr(2));
        } else {
            continue;
        }
        // The size check keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (!value.empty())
            folders.push_back(value);
    }
    return folders;
}

std::vector<std::string> IncludeFolders::Find(const std::string &home)
{
    std::vector<std::string> configurations;
    if (!home.empty())
        configurations.push_back(home + "/.povray/3.7/povray.ini");
    configurations.push_back("/etc/povray/3.7/povray.ini");
    std::vector<std::string> folders;
    for (const std::string &configuration : configurations) {
        std::string text;
        if (!ReadSmallFile(configuration, &text))
            continue;
        for (const std::string &folder : FromConfiguration(text)) {
            std::error_code error;
            // With an error code a folder that cannot be examined counts as missing instead of
            // throwing. A repeated folder keeps its first place.
            if (std::filesystem::is_directory(folder, error) &&
                std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
    }
    if (folders.empty())
        folders.emplace_back(kDefault);
    return folders;
}
