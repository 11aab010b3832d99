/*
 * Records the renames and removals a save is about to make, and finishes them later if the save
 * was cut short. Text() lays out the steps together with the identity of the folder, the owner of
 * the save and a closing checksum; Write() puts that text on disk and has to succeed before the
 * first step is carried out. Recover() checks the same parts in the same order, and only a journal
 * that passes whole has its steps repeated. The staging name functions share one prefix and
 * suffix, by which a name is built, recognised and traced to its owner.
 */
#include "library/SaveJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/FileIO.h"
#include "kit/Diagnostics.h"
#include "library/SaveLock.h"

namespace {

// Recover() compares this byte for byte, so a journal with a different first line is left alone
// rather than read.
const char kHeader[] = "kelvane save journal 2";
const char kStagingPrefix[] = ".kelvane-save-";
const char kStagingSuffix[] = ".tmp";
const size_t kMaxJournalSize = size_t(512) << 20;

// FNV-1a: the same on every build, unlike std::hash.
uint64_t Checksum(const char *data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        // The cast matters where char is signed: a byte above 127 would be sign-extended and flip
        // the upper bits of the hash too. The multiplication wraps modulo 2^64, as the algorithm
        // expects.
        hash ^= (unsigned char)data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value)
{
    char text[24];
    // Always 16 lower-case digits (255 gives "00000000000000ff"), because Recover() compares the
    // sum as text and not as a number.
    snprintf(text, sizeof text, "%016llx", (unsigned long long)value);
    return text;
}

// Lines of tab-separated fields; names keep their bytes, with '%', tabs,
// line ends and other control codes as %XX.
std::string Escape(const std::string &name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        // '%' is escaped as well, or a name that holds "%09" itself would come back with a tab. A
        // tab (9) becomes "%09" and '%' (0x25) "%25"; bytes from 128 up pass unchanged.
        if (c < 32 || c == '%' || c == 127) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// Reverses Escape(). On false, `name` holds only the part decoded so far and must not be used.
bool Unescape(const std::string &text, std::string *name)
{
    name->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *name += text[i];
            continue;
        }
        // Both digits are checked first because strtol would also take a sign or a space, as in
        // "%-1".
        if (i + 2 >= text.size() || !isxdigit((unsigned char)text[i + 1]) || !isxdigit((unsigned char)text[i + 2]))
            return false;
        *name += char(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
    }
    return true;
}

// Empty fields are kept: a rename that replaces nothing ends in a tab and still gives four fields.
// Even an empty line gives one field, so fields[0] always exists.
std::vector<std::string> SplitFields(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// A name the journal may act on: a library file directly in the folder or in
// a group's folder, or a staged file ("<staging folder>/<number>").
bool IsLibraryName(const std::string &name)
{
    const std::string leaf = LibraryFolder::LeafOfFile(name);
    const std::string group = LibraryFolder::GroupOfFile(name);
    // Refusing a leading dot keeps staging folders from passing as library files. Where no group
    // is found, the name must be the leaf alone, so a path with some other folder part is refused.
    return leaf.find('/') == std::string::npos && !leaf.empty() && leaf[0] != '.' &&
           LibraryFolder::IsLibraryFileName(leaf) && (group.empty() ? name == leaf : LibraryFolder::IsGroupName(group));
}

// Only digits may follow the first slash, which rules out a second slash or "..". The empty rest
// is refused separately, since the digit search would accept it.
bool IsStagedName(const std::string &name)
{
    const size_t slash = name.find('/');
    if (slash == std::string::npos || !SaveJournal::IsStagingName(name.substr(0, slash)) || slash + 1 == name.size())
        return false;
    return name.find_first_not_of("0123456789", slash + 1) == std::string::npos;
}

// Used both to write the line and to check it, so the two cannot drift apart. A journal copied
// along into another folder does not match that folder's inode.
std::string FolderLine(const LibraryFolder::Identity &folder)
{
    return "folder\t" + std::to_string((unsigned long long)folder.device) + "\t" +
           std::to_string((unsigned long long)folder.inode);
}

}  // namespace

std::string SaveJournal::Text(const LibraryFolder::Identity &folder, const std::vector<Step> &steps)
{
    std::string text = std::string(kHeader) + "\n" + FolderLine(folder) + "\nowner\t" + SaveLock::OwnTag() + "\n";
    for (const Step &step : steps) {
        if (step.kind == Step::kRename)
            text += "rename\t" + Escape(step.staged) + "\t" + Escape(step.file) + "\t" + Escape(step.replaced) + "\n";
        else
            text += "remove\t" + Escape(step.file) + "\n";
    }
    // The sum covers every byte before "end", the newline in front of it included; Recover()
    // counts the same bytes in `covered`.
    return text + "end\t" + Hex(Checksum(text.data(), text.size())) + "\n";
}

bool SaveJournal::Write(const std::string &directory, const std::string &text, std::string *error)
{
    const std::string path = directory + "/" + kFileName;
    // O_NOFOLLOW refuses a link under the journal's name, and O_NONBLOCK keeps the open from
    // waiting for a reader if a FIFO is there.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    bool written = fd >= 0 && kit::WriteAll(fd, text.data(), text.size()) && fsync(fd) == 0;
    if (fd >= 0 && close(fd) != 0)
        written = false;
    if (!written) {
        *error = std::string("could not write the save journal: ") + strerror(errno);
        // Only a file opened here is removed; when the open failed, whatever has that name stays.
        if (fd >= 0)
            unlink(path.c_str());
        return false;
    }
    // fsync covers the file's contents; its name in the folder needs a flush of its own.
    LibraryFolder::Sync(directory);
    return true;
}

bool SaveJournal::IsStagingName(const std::string &name)
{
    const size_t prefix = sizeof(kStagingPrefix) - 1;
    const size_t suffix = sizeof(kStagingSuffix) - 1;
    // The size must exceed both parts together, so something stands between them and they cannot
    // overlap.
    return name.size() > prefix + suffix && name.compare(0, prefix, kStagingPrefix) == 0 &&
           name.compare(name.size() - suffix, suffix, kStagingSuffix) == 0 && name.find('/') == std::string::npos;
}

std::string SaveJournal::StagingOwner(const std::string &name)
{
    // The owner is the first two fields of the middle: pid and start time.
    const std::string middle = name.substr(sizeof(kStagingPrefix) - 1);
    // ".kelvane-save-41-900-7-3-0.tmp" gives "41-900". The name must have passed IsStagingName():
    // a shorter one than the prefix would make substr throw.
    const size_t first = middle.find('-');
    const size_t second = first == std::string::npos ? first : middle.find('-', first + 1);
    return middle.substr(0, second);
}

std::string SaveJournal::StagingName(const std::string &owner, const std::string &rest)
{
    return kStagingPrefix + owner + "-" + rest + kStagingSuffix;
}

SaveJournal::Outcome SaveJournal::Recover(const std::string &directory, const LibraryFolder::Identity &folder)
{
    const std::string journal = directory + "/" + kFileName;
    std::string text;
    int error = 0;
    if (LibraryFolder::ReadRegularFile(journal, kMaxJournalSize, &text, &error) != LibraryFolder::Read::kRead)
        return LibraryFolder::Exists(journal) ? Outcome::kLeftAlone : Outcome::kNone;

    auto leaveAlone = [&](const char *why) {
        LogWarning("The library folder holds a save journal that %s; it is left alone.", why);
        return Outcome::kLeftAlone;
    };
    auto forget = [&] {
        // Cut short while it was written, before the first rename.
        LogWarning("The last save of the library was interrupted before it changed any file; the library is as "
                  "it was before it.");
        unlink(journal.c_str());
        LibraryFolder::Sync(directory);
        return Outcome::kForgotten;
    };
    // A journal cut short may end anywhere, even in its first line.
    const std::string start = std::string(kHeader) + "\n" + FolderLine(folder) + "\nowner\t";
    // Only as much as the text holds is compared, so an empty journal passes here and is forgotten
    // below.
    if (text.compare(0, start.size(), start.substr(0, std::min(start.size(), text.size()))) != 0)
        return leaveAlone("did not come from a save of this folder");
    if (text.size() < start.size())
        return forget();

    std::vector<std::string> lines;
    for (size_t from = 0; from < text.size();) {
        const size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break;  // a last line cut short
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    if (lines.size() < 3)
        return forget();
    if (SaveLock::IsAlive(lines[2].substr(6)))
        return leaveAlone("belongs to a save that still runs");

    std::vector<Step> steps;
    bool complete = false;
    size_t covered = 0;  // bytes before the line looked at
    for (size_t i = 0; i < 3; ++i)
        covered += lines[i].size() + 1;
    for (size_t i = 3; i < lines.size(); covered += lines[i].size() + 1, ++i) {
        const std::vector<std::string> fields = SplitFields(lines[i]);
        if (fields.size() == 2 && fields[0] == "end") {
            // "end" has to be the last line and the last byte: anything after it, even an
            // unfinished line, counts as damage.
            complete = i + 1 == lines.size() && covered + lines[i].size() + 1 == text.size() &&
                       fields[1] == Hex(Checksum(text.data(), covered));
            if (!complete)
                return leaveAlone("is damaged");
            break;
        }
        Step step;
        bool valid = false;
        if (fields[0] == "rename" && fields.size() == 4) {
            valid = Unescape(fields[1], &step.staged) && Unescape(fields[2], &step.file) &&
                    Unescape(fields[3], &step.replaced) && IsStagedName(step.staged) && IsLibraryName(step.file) &&
                    (step.replaced.empty() || IsLibraryName(step.replaced));
        } else if (fields[0] == "remove" && fields.size() == 2) {
            step.kind = Step::kRemove;
            valid = Unescape(fields[1], &step.file) && IsLibraryName(step.file);
        }
        // Steps are only collected in this loop, so one bad line stops the recovery before any
        // file is touched.
        if (!valid)
            return leaveAlone("is damaged");
        steps.push_back(std::move(step));
    }

    // Write() reports success only once the whole text is flushed, so without an "end" line no
    // rename had begun.
    if (!complete)
        return forget();
    // Each step is one that may already have been done.
    LogWarning("The last save of the library was interrupted; it is finished now.");
    for (const Step &step : steps) {
        if (step.kind == Step::kRemove) {
            unlink((directory + "/" + step.file).c_str());
            continue;
        }
        const std::string staged = directory + "/" + step.staged;
        const std::string final = directory + "/" + step.file;
        // A group's folder was made before the journal was written; one that
        // went since is made again, and a link in its place is not followed.
        if (const std::string group = LibraryFolder::GroupOfFile(step.file); !group.empty()) {
            mkdir((directory + "/" + group).c_str(), 0755);
            if (!LibraryFolder::IsRealFolder(directory + "/" + group))
                continue;
        }
        // The staged file was on disk before the journal was: gone, it was
        // renamed already.
        if (LibraryFolder::Exists(staged) && rename(staged.c_str(), final.c_str()) != 0)
            continue;
        // The old file goes only if the new one is there. With "Oak.kvn" moving to "Woods/Oak.kvn"
        // and the staged file already renamed, this removes "Oak.kvn"; with neither staged nor new
        // file present, it is kept.
        if (!step.replaced.empty() && step.replaced != step.file && LibraryFolder::Exists(final))
            unlink((directory + "/" + step.replaced).c_str());
    }
    LibraryFolder::Sync(directory);
    // The journal goes last: while it exists, a recovery that is itself interrupted can be
    // repeated from it.
    unlink(journal.c_str());
    LibraryFolder::Sync(directory);
    return Outcome::kFinished;
}
