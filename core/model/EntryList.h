#pragma once
// The parts a pattern blends: the entries of a pigment, normal or texture
// map (each at its value), of a list (checker's two, brick's two, ...; the
// values unused) or of average (each at its weight). Kept in file order,
// which is the order POV-Ray uses them in. Each entry owns its part, which
// may hold entries of its own, down to PartNesting::kMaxNesting levels.
//
// Part is Pigment, Normal or Texture: it has Flatten(), Unflatten(message,
// level), EntryBody(indent) (the lines inside its block), Depth() and
// kBlockKeyword.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kit/Diagnostics.h"
#include "kit/Message.h"
#include "model/PovText.h"

class PartNesting {
public:
    // The deepest an entry may stand: in a texture (level 0) with a texture
    // map whose entries' pigments have pigment maps, those maps' entries
    // stand at level 2. An archive or a file deeper than this is refused, so
    // whatever adds an entry keeps the texture's Depth() within it.
    static constexpr int kMaxNesting = 16;
    // POV-Ray takes at most this many entries in a map.
    static constexpr size_t kMaxEntries = 256;
};

template <class Part>
class EntryList {
public:
    struct Entry {
        float value = 0.0f;  // the entry's place in a map, or average's weight
        std::unique_ptr<Part> part;  // never null
    };

    std::vector<Entry> entries;

    EntryList() = default;
    EntryList(EntryList &&) noexcept = default;
    EntryList &operator=(EntryList &&) noexcept = default;
    // A copy owns copies of the parts, through their archives, so that it
    // holds every field they have.
    EntryList(const EntryList &other) { *this = other; }
    EntryList &operator=(const EntryList &other)
    {
        if (this == &other)
            return *this;
        std::vector<Entry> copied;
        for (const Entry &entry : other.entries) {
            auto part = std::make_unique<Part>();
            const kit::Message archive = entry.part->Flatten();
            part->Unflatten(&archive, 0);
            copied.push_back({entry.value, std::move(part)});
        }
        entries = std::move(copied);
        return *this;
    }

    bool empty() const { return entries.empty(); }
    size_t size() const { return entries.size(); }
    Part &PartAt(size_t i) { return *entries.at(i).part; }
    const Part &PartAt(size_t i) const { return *entries.at(i).part; }

    // Appends a part (a default one when null) at `value` and returns it.
    Part &Add(float value, std::unique_ptr<Part> part = nullptr)
    {
        return Insert(entries.size(), value, std::move(part));
    }
    // Puts a part before entry `at` (at the end when `at` is past it).
    Part &Insert(size_t at, float value, std::unique_ptr<Part> part = nullptr)
    {
        if (part == nullptr)
            part = std::make_unique<Part>();
        Part &added = *part;
        entries.insert(entries.begin() + long(std::min(at, entries.size())), Entry{value, std::move(part)});
        return added;
    }
    // Out-of-range indexes change nothing.
    void Remove(size_t at)
    {
        if (at < entries.size())
            entries.erase(entries.begin() + long(at));
    }
    // Moves entry `from` to index `to`, the others keeping their order.
    void Move(size_t from, size_t to)
    {
        if (from >= entries.size() || to >= entries.size() || from == to)
            return;
        Entry moved = std::move(entries[from]);
        entries.erase(entries.begin() + long(from));
        entries.insert(entries.begin() + long(to), std::move(moved));
    }

    // The same entries in the same order, values and parts bit for bit:
    // what undo must bring back.
    bool operator==(const EntryList &other) const
    {
        if (entries.size() != other.entries.size())
            return false;
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry &a = entries[i], &b = other.entries[i];
            if (std::memcmp(&a.value, &b.value, sizeof a.value) != 0 || a.part->Flatten() != b.part->Flatten())
                return false;
        }
        return true;
    }
    bool operator!=(const EntryList &other) const { return !(*this == other); }

    // How many levels of entries there are below this list's own: 1 for
    // entries that hold none.
    int Depth() const
    {
        int deepest = 0;
        for (const Entry &entry : entries)
            deepest = std::max(deepest, entry.part->Depth());
        return entries.empty() ? 0 : deepest + 1;
    }

    // "<mapKeyword> { [value body] ... }" with the block at `indent` TABs.
    // The value is always written: average's weight may be left out in a
    // file, but a body that starts with a colour would then read as one.
    std::string MapText(signed char indent, const char *mapKeyword) const
    {
        const int level = PovText::Level(indent);
        const std::string prefix = PovText::Tabs(level);
        std::string text = prefix + mapKeyword + " {\n";
        // POV-Ray stops at a longer map.
        for (size_t i = 0; i < entries.size() && i < PartNesting::kMaxEntries; ++i) {
            const Entry &entry = entries[i];
            text += prefix + "\t[" + PovText::Number(entry.value) + "\n";
            text += entry.part->EntryBody(static_cast<signed char>(level + 1));
            text += prefix + "\t]\n";
        }
        return text + prefix + "}\n";
    }
    // The first `count` parts as blocks at `indent` TABs, as a list pattern
    // takes them.
    std::string ListText(signed char indent, size_t count) const
    {
        const int level = PovText::Level(indent);
        const std::string prefix = PovText::Tabs(level);
        std::string text;
        for (size_t i = 0; i < entries.size() && i < count; ++i)
            text += prefix + Part::kBlockKeyword + " {\n" + entries[i].part->EntryBody(indent) + prefix + "}\n";
        return text;
    }

    // The part's archive for each, after what `archive` holds under
    // `name`, with the entry's value in it: one level of messages per
    // level of entries, so that the deepest nesting stays far within what
    // a message holds (kit::Message::kMaxDepth).
    void AddTo(kit::Message *archive, const char *name) const
    {
        for (const Entry &entry : entries) {
            kit::Message archived = entry.part->Flatten();
            archived.AddFloat("entryValue", entry.value);
            archive->AddMessage(name, std::move(archived));
        }
    }
    // Reads the entries `name` of `archive` for parts at `level`. An entry
    // that holds no such part is left out; entries deeper than
    // PartNesting::kMaxNesting refuse the whole archive (kit::kBadValue),
    // and so does a part that refuses.
    int32_t ReadFrom(const kit::Message &archive, const char *name, int level)
    {
        for (int32_t i = 0; const kit::Message *archived = archive.MessageAt(name, i); ++i) {
            if (level > PartNesting::kMaxNesting) {
                LogTrace("Entries nested deeper than %d levels", PartNesting::kMaxNesting);
                return kit::kBadValue;
            }
            if (entries.size() >= PartNesting::kMaxEntries)
                continue;
            Entry entry;
            archived->FindFloat("entryValue", &entry.value);
            entry.part = std::make_unique<Part>();
            if (const int32_t status = entry.part->Unflatten(archived, level); status != 0) {
                if (status == kit::kBadValue)
                    return status;
                continue;
            }
            entries.push_back(std::move(entry));
        }
        return 0;
    }
};
