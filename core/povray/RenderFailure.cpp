#include "povray/RenderFailure.h"

#include <cstdlib>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// The names of the blocks the model writes, as a user reads them.
std::string BlockName(const std::string &word)
{
    if (word == "color_map" || word == "colour_map")
        return "color map";
    if (word == "image_map")
        return "image map";
    if (word == "bump_map")
        return "bump map";
    // The maps of parts and pigment_pattern: "pigment map", ...
    if (word == "pigment_map" || word == "normal_map" || word == "texture_map" || word == "slope_map" ||
        word == "pigment_pattern")
        return word.substr(0, word.find('_')) + " " + word.substr(word.find('_') + 1);
    return word;
}

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

std::string TexturePartAtLine(const std::string &includeText, int line)
{
    const std::vector<std::string> lines = Lines(includeText);
    size_t start = 0;
    while (start < lines.size() && lines[start].rfind("#declare KVN_TEXTURE", 0) != 0)
        ++start;
    if (line < 1 || size_t(line) > lines.size() || size_t(line) - 1 < start)
        return "";
    // The blocks open up to that line; the model writes one word and its
    // brace per block ("pigment {"). What the line itself closes still
    // holds it ("}" of a pigment, "finish { phong 1 }").
    static const std::regex token("([A-Za-z_][A-Za-z_0-9]*)\\s*\\{|\\{|\\}");
    std::vector<std::string> open;
    bool opened = false;
    for (size_t i = start; i < size_t(line); ++i) {
        for (std::sregex_iterator at(lines[i].begin(), lines[i].end(), token), end; at != end; ++at) {
            if ((*at)[0] == "}") {
                if (!open.empty() && i + 1 < size_t(line))
                    open.pop_back();
                // Past the texture's end is the rest of our scene.
                if (opened && open.empty())
                    return "";
            } else {
                open.push_back((*at)[1].str());
                opened = true;
            }
        }
    }
    // The first block is the texture itself.
    std::string part;
    for (size_t i = 1; i < open.size() && i < 3; ++i)
        if (!open[i].empty())
            part = part.empty() ? "the " + BlockName(open[i]) : part + "'s " + BlockName(open[i]);
    return part.empty() ? "the texture" : part;
}

std::string DescribeRenderFailure(const std::string &povrayError, const std::string &includeText)
{
    static const std::regex place("File '([^']*)' line ([0-9]+): ?");
    static const std::regex kind("^(Possible )?Parse (Error|Warning): ?");
    std::string where;
    std::vector<std::string> said;
    for (std::string line : Lines(povrayError)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line.rfind("Fatal error", 0) == 0 || line == "Render failed")
            continue;
        std::smatch match;
        if (std::regex_search(line, match, place)) {
            const std::string file = match[1].str();
            const std::string leaf = file.substr(file.rfind('/') + 1);
            if (where.empty())
                where = leaf == "krtex.inc" ? TexturePartAtLine(includeText, std::atoi(match[2].str().c_str()))
                                            : file + ", line " + match[2].str();
            line = match.suffix().str();
        }
        line = std::regex_replace(line, kind, "");
        // POV-Ray often says the same twice, more and less precisely.
        if (!line.empty() && (said.empty() || said.back() != line))
            said.push_back(line);
    }
    std::string reason;
    for (const std::string &line : said)
        reason += (reason.empty() ? "" : " ") + line;
    if (reason.empty())
        reason = "POV-Ray gave no reason.";
    reason = std::regex_replace(reason, std::regex("\\s+"), " ");
    return where.empty() ? reason : "In " + where + ": " + reason;
}
