#include "ui/LibraryTreeView.h"

#include <cstring>
#include <set>
#include <sstream>
#include <unordered_map>

#include "document/LibraryDocument.h"
#include "library/LibraryFolder.h"
#include "library/TextureLibrary.h"
#include "kit/Colors.h"
#include "kit/Images.h"
#include "kit/ScrollView.h"
#include "kit/Window.h"
#include "model/Texture.h"
#include "settings/Settings.h"
#include "ui/LibraryRow.h"
#include "ui/LibraryList.h"
#include "ui/TextureSwatches.h"

namespace {

// How often the tree takes what the background has read, while it reads.
constexpr int kReadPollMs = 30;

std::unique_ptr<QImage> LoadIcon(const char *name)
{
    QImage image = kit::ResourceImage(name);
    if (image.isNull())
        return nullptr;
    return std::make_unique<QImage>(std::move(image));
}

}  // namespace

LibraryTreeView::LibraryTreeView(kit::Rect frame, LibraryDocument *document)
    : kit::Box(frame, "tree view", kit::kFollowAll,
               kit::kWillDraw | kit::kFrameEvents | kit::kNavigableJump, kit::kPlainBorder),
      document_(document)
{
    SetViewColor(kit::PanelBackgroundColor());
    LoadIconsBitmaps_();
}

LibraryTreeView::~LibraryTreeView() { document_->SetLoadListener(nullptr); }

void LibraryTreeView::LoadIconsBitmaps_()
{
    iconTextureLib = LoadIcon("IconTextureLib");
    iconTexture = LoadIcon("IconTexture");
    iconPigment = LoadIcon("IconPigment");
    iconNormal = LoadIcon("IconNormal");
    iconFinish = LoadIcon("IconFinish");
    iconRotate = LoadIcon("IconRotate");
    iconScale = LoadIcon("IconScale");
    iconTranslate = LoadIcon("IconTranslate");
}

void LibraryTreeView::AttachedToWindow()
{
    kit::Box::AttachedToWindow();
    if (listView != nullptr)
        return;

    kit::Rect r = Bounds();
    r.right -= kit::ScrollView::kScrollBarSize;
    r.InsetBy(6, 6);
    listView = new LibraryList(r, "texture tree");
    listView->commands = &listCommands;
    swatches = std::make_unique<TextureSwatches>(listView, SwatchCache());
    if (settings != nullptr) {
        swatches->SetGamma(settings->Get().gamma);
        swatches->Renderer().SetPovRayPath(settings->Get().PovRayProgram());
    }
    AddChild(new kit::ScrollView("tree scroll", listView, kit::kFollowAll, 0, false, true,
                                 kit::kFancyBorder));

    rootItem = new LibraryRow("Texture Library", iconTextureLib.get(), true);
    listView->AddItem(rootItem);

    listView->groups = [this] {
        const std::set<std::string> &groups = document_->Groups();
        return std::vector<std::string>(groups.begin(), groups.end());
    };
    listView->groupOfRow = [this](const LibraryRow *row) { return GroupOfRow(row); };
    listView->SetSubitemMaker([this](kit::ListItem *row) { AddPartRows(static_cast<LibraryRow *>(row)); });

    // A large library folder is listed, then read, in the background; the
    // read timer takes what is done at each turn, so that neither competes
    // with making the window.
    QObject::connect(&readTimer_, &QTimer::timeout, [this] { TakeReadTextures(false); });
    document_->SetLoadListener([this](size_t file, Texture *texture) { TextureRead(file, texture); });
    if (document_->Listed(true))
        ShowLibrary();
    if (!showsLibrary_ || document_->ReadsInBackground())
        readTimer_.start(kReadPollMs);
}

void LibraryTreeView::ShowLibrary()
{
    if (showsLibrary_)
        return;
    showsLibrary_ = true;
    // Every file has its row, named after the file until its texture is
    // read; an unreadable one is marked. The listing comes in the order the
    // names are shown in, so the rows are added closed and in order, and
    // the sort only places textures made before the listing was over.
    // A file's group is in its name: the rows go into their groups before
    // any file is read.
    const std::vector<std::string> &files = document_->ListedFiles();
    ShowGroups();
    rowOfFile_.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        LibraryRow *row = AddRow(TextureLibrary::NameOfFile(files[i]).c_str(), ITEM_TEXTURE, iconTexture.get(), false,
                                 ParentFor(LibraryFolder::GroupOfFile(files[i])));
        row->SetSubitemsLater(true);
        row->unreadFile = int32_t(i);
        rowOfFile_.push_back(row);
    }
    SortTextures();
    // Said once the window is up, over the empty tree it explains.
    if (!document_->Library().ListingError().empty() && unreadable)
        kit::PostCall(this, unreadable);
    const std::vector<LibraryRow *> rows = rowOfFile_;
    // A small library is read whole now.
    if (!document_->ReadsInBackground())
        TakeReadTextures(false);
    // Unless the user has chosen a row meanwhile, the tree shows what it
    // showed at the end of the last run, or the first texture.
    if (listView->CurrentSelection() >= 0)
        return;
    if (settings != nullptr && RestoreState(settings->Get().treeState))
        return;
    for (LibraryRow *row : rows) {
        if (TextureOfRow(row) != nullptr) {
            listView->Expand(listView->Superitem(row));
            SelectRow(row);
            listView->ScrollToSelection();
            break;
        }
    }
}

std::string LibraryTreeView::State() const
{
    std::string selected = "\n0 0\n";
    auto *row = static_cast<LibraryRow *>(listView->ItemAt(listView->CurrentSelection()));
    auto *parent = row != nullptr ? static_cast<LibraryRow *>(listView->Superitem(row)) : nullptr;
    auto *grandparent = parent != nullptr ? static_cast<LibraryRow *>(listView->Superitem(parent)) : nullptr;
    // The texture row, and the kinds of the rows below it down to the
    // selected one.
    if (row != nullptr && row->kind == ITEM_TEXTURE)
        selected = std::string(row->name) + "\n0 0\n";
    else if (parent != nullptr && parent->kind == ITEM_TEXTURE)
        selected = std::string(parent->name) + "\n" + std::to_string(row->kind) + " 0\n";
    else if (grandparent != nullptr && grandparent->kind == ITEM_TEXTURE)
        selected = std::string(grandparent->name) + "\n" + std::to_string(parent->kind) + " " +
                   std::to_string(row->kind) + "\n";
    std::string open;
    size_t kept = 0;
    for (LibraryRow *shown : NamedRows()) {
        if (kept == kOpenRowsKept)
            break;
        if (shown->IsExpanded()) {
            open += std::string(shown->name) + "\n";
            ++kept;
        }
    }
    return selected + open;
}

bool LibraryTreeView::RestoreState(const std::string &state)
{
    std::istringstream lines(state);
    std::string selected, kinds;
    std::getline(lines, selected);
    std::getline(lines, kinds);
    int32_t partKind = 0, subKind = 0;
    std::istringstream(kinds) >> partKind >> subKind;
    std::unordered_map<std::string, LibraryRow *> byName;
    for (LibraryRow *row : NamedRows())
        byName.emplace(row->name, row);
    size_t opened = 0;
    for (std::string name; std::getline(lines, name) && opened < kOpenRowsKept; ++opened) {
        const auto found = byName.find(name);
        if (found != byName.end() && (found->second->kind == ITEM_GROUP || TextureOfRow(found->second) != nullptr))
            listView->Expand(found->second);
    }
    const auto found = byName.find(selected);
    if (found == byName.end() || TextureOfRow(found->second) == nullptr)
        return false;
    // The row of the part or transform, when it is there still.
    std::vector<int32_t> path;
    for (int32_t kind : {partKind, subKind}) {
        if (kind <= ITEM_TEXTURE)
            break;
        path.push_back(kind);
    }
    listView->Expand(listView->Superitem(found->second));
    SelectDown(found->second, path);
    return true;
}

std::vector<LibraryRow *> LibraryTreeView::TextureRows() const
{
    std::vector<LibraryRow *> rows;
    if (listView == nullptr)
        return rows;
    const int32_t count = listView->CountItemsUnder(rootItem, true);
    rows.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto *row = static_cast<LibraryRow *>(listView->ItemUnderAt(rootItem, true, i));
        if (row->kind != ITEM_GROUP) {
            rows.push_back(row);
            continue;
        }
        for (int32_t j = 0; j < listView->CountItemsUnder(row, true); ++j)
            rows.push_back(static_cast<LibraryRow *>(listView->ItemUnderAt(row, true, j)));
    }
    return rows;
}

std::vector<LibraryRow *> LibraryTreeView::NamedRows() const
{
    std::vector<LibraryRow *> rows;
    auto add = [&](LibraryRow *under) {
        const int32_t count = listView->CountItemsUnder(under, true);
        for (int32_t i = 0; i < count; ++i)
            rows.push_back(static_cast<LibraryRow *>(listView->ItemUnderAt(under, true, i)));
    };
    add(rootItem);
    for (const auto &[group, row] : groupRows_)
        add(row);
    return rows;
}

Texture *LibraryTreeView::TextureOfRow(LibraryRow *row)
{
    if (row == nullptr || row->kind != ITEM_TEXTURE)
        return nullptr;
    if (row->unreadFile >= 0) {
        Attach(row, document_->TextureOfFile(size_t(row->unreadFile)));
        listView->Invalidate();
    }
    return static_cast<Texture *>(row->object);
}

void LibraryTreeView::ReadAllTextures() { TakeReadTextures(true); }

void LibraryTreeView::TakeReadTextures(bool wait)
{
    if (!showsLibrary_) {
        if (!wait && !document_->Listed(false))
            return;
        ShowLibrary();
    }
    // Each texture taken comes to its row through TextureRead.
    tookTextures_ = false;
    document_->TakeRead(wait);
    if (!document_->Reading()) {
        readTimer_.stop();
        // Rows the reader did not answer for take their texture now.
        for (LibraryRow *row : rowOfFile_)
            if (row != nullptr)
                Attach(row, document_->TextureOfFile(size_t(row->unreadFile)));
        std::vector<LibraryRow *>().swap(rowOfFile_);
        showsEveryTexture_ = true;
        if (sortWhenRead_) {
            sortWhenRead_ = false;
            SortTextures();
        }
        // The whole library is known now: the swatches it lacks are asked for.
        if (!swatchesFilledIn_) {
            swatchesFilledIn_ = true;
            swatches->FillIn(document_->Textures());
        }
    } else if (!tookTextures_) {
        return;
    }
    listView->Invalidate();
    if (rowsListener_)
        rowsListener_();
}

void LibraryTreeView::TextureRead(size_t file, Texture *texture)
{
    if (file < rowOfFile_.size() && rowOfFile_[file] != nullptr)
        Attach(rowOfFile_[file], texture);
    tookTextures_ = true;
}

void LibraryTreeView::Attach(LibraryRow *row, Texture *texture)
{
    if (row->unreadFile < 0)
        return;
    rowOfFile_[size_t(row->unreadFile)] = nullptr;
    row->unreadFile = -1;
    if (texture == nullptr) {
        // Its file stays as it is; the row says why it shows nothing.
        row->unreadable = true;
        row->SetSubitemsLater(false);
    } else {
        row->SetObject(texture);
        if (strcmp(row->name, texture->name) != 0) {
            row->SetName(texture->name);
            sortWhenRead_ = true;
        }
    }
}

LibraryRow *LibraryTreeView::AddTexture(Texture *texture, const char *parent, bool select)
{
    if (parent != nullptr || texture == nullptr || listView == nullptr)
        return nullptr;
    LibraryRow *row = AddTextureRows(texture, select);
    auto *holder = static_cast<LibraryRow *>(listView->Superitem(row));
    SortUnder(holder);
    // A new row under a closed root or group could not be seen nor selected.
    listView->Expand(rootItem);
    if (select)
        listView->Expand(holder);
    if (!select)
        return row;
    SelectRow(row);
    listView->ScrollToSelection();
    return row;
}

void LibraryTreeView::RemoveTexture(const Texture *texture)
{
    if (LibraryRow *row = RowOf(texture)) {
        listView->RemoveItem(row);
        delete row;
    }
    // It may be freed later, with the step that took it out.
    swatches->Forget(texture);
}

void LibraryTreeView::ShowName(const Texture *texture)
{
    if (LibraryRow *row = RowOf(texture)) {
        row->SetName(texture->name);
        listView->Invalidate();
    }
}

void LibraryTreeView::SelectTexture(const Texture *texture)
{
    LibraryRow *row = RowOf(texture);
    if (row == nullptr)
        return;
    // A part's row of the texture may be the one selected.
    for (auto *selected = static_cast<LibraryRow *>(listView->ItemAt(listView->CurrentSelection()));
         selected != nullptr; selected = static_cast<LibraryRow *>(listView->Superitem(selected)))
        if (selected == row)
            return;
    listView->Expand(rootItem);
    listView->Expand(listView->Superitem(row));
    SelectRow(row);
    listView->ScrollToSelection();
}

LibraryRow *LibraryTreeView::RowOf(const Texture *texture) const
{
    if (texture == nullptr || rootItem == nullptr)
        return nullptr;
    // Texture rows are under the root and under its group rows.
    LibraryRow *found = nullptr;
    auto look = [&](LibraryRow *under) {
        const int32_t count = listView->CountItemsUnder(under, true);
        for (int32_t i = 0; i < count && found == nullptr; ++i) {
            auto *row = static_cast<LibraryRow *>(listView->ItemUnderAt(under, true, i));
            if (row->object == texture)
                found = row;
        }
    };
    if (!texture->group.empty())
        if (LibraryRow *group = GroupRow(texture->group))
            look(group);
    if (found == nullptr)
        look(rootItem);
    for (auto entry = groupRows_.begin(); found == nullptr && entry != groupRows_.end(); ++entry)
        look(entry->second);
    return found;
}

void LibraryTreeView::ShowGroups()
{
    if (listView == nullptr)
        return;
    const std::set<std::string> &groups = document_->Groups();
    for (const std::string &group : groups)
        ParentFor(group);
    std::vector<std::string> gone;
    for (const auto &[group, row] : groupRows_)
        if (!groups.count(group))
            gone.push_back(group);
    for (const std::string &group : gone) {
        LibraryRow *row = groupRows_[group];
        groupRows_.erase(group);
        // Its textures went with the step that took the group; what is left
        // (nothing, as a rule) is kept at the top level.
        while (listView->CountItemsUnder(row, true) > 0) {
            auto *left = static_cast<LibraryRow *>(listView->ItemUnderAt(row, true, 0));
            listView->RemoveItem(left);
            listView->AddUnder(left, rootItem);
        }
        listView->RemoveItem(row);
        delete row;
    }
    if (!gone.empty())
        SortUnder(rootItem);
}

void LibraryTreeView::ShowGroupsOf(const std::vector<Texture *> &textures)
{
    if (listView == nullptr || textures.empty())
        return;
    // One walk of the rows and one sort of each group they enter, however
    // many textures a step moved.
    std::unordered_map<const void *, LibraryRow *> rowOf;
    for (LibraryRow *row : NamedRows())
        if (row->kind == ITEM_TEXTURE && row->object != nullptr)
            rowOf.emplace(row->object, row);
    auto *selected = static_cast<LibraryRow *>(listView->ItemAt(listView->CurrentSelection()));
    LibraryRow *reselect = nullptr;
    std::set<LibraryRow *> entered;
    for (const Texture *texture : textures) {
        const auto found = rowOf.find(texture);
        if (found == rowOf.end())
            continue;
        LibraryRow *row = found->second;
        LibraryRow *parent = ParentFor(texture->group);
        if (listView->Superitem(row) == parent)
            continue;
        if (row == selected)
            reselect = row;
        listView->RemoveItem(row);
        listView->AddUnder(row, parent);
        entered.insert(parent);
    }
    for (LibraryRow *parent : entered)
        SortUnder(parent);
    if (reselect != nullptr) {
        listView->Expand(listView->Superitem(reselect));
        SelectRow(reselect);
        listView->ScrollToSelection();
    }
}

LibraryRow *LibraryTreeView::GroupRow(const std::string &group) const
{
    auto found = groupRows_.find(group);
    return found == groupRows_.end() ? nullptr : found->second;
}

LibraryRow *LibraryTreeView::ParentFor(const std::string &group)
{
    if (group.empty())
        return rootItem;
    if (LibraryRow *row = GroupRow(group))
        return row;
    LibraryRow *row = AddRow(group.c_str(), ITEM_GROUP, iconTextureLib.get(), false, rootItem);
    groupRows_[group] = row;
    SortUnder(rootItem);
    return row;
}

std::string LibraryTreeView::SelectedGroup() const
{
    if (listView == nullptr)
        return std::string();
    return GroupOfRow(static_cast<LibraryRow *>(listView->ItemAt(listView->CurrentSelection())));
}

std::string LibraryTreeView::GroupOfRow(const LibraryRow *row) const
{
    // Up from a part's row to its texture's, and from there to the group.
    for (; row != nullptr && row != rootItem; row = static_cast<const LibraryRow *>(listView->Superitem(row)))
        if (row->kind == ITEM_GROUP)
            return row->name;
    return std::string();
}

LibraryRow *LibraryTreeView::AddTextureRows(Texture *texture, bool expanded)
{
    LibraryRow *row = AddRow(texture->name, ITEM_TEXTURE, iconTexture.get(), false, ParentFor(texture->group));
    row->SetObject(texture);
    row->SetSubitemsLater(true);
    if (expanded)
        listView->Expand(row);
    return row;
}

void LibraryTreeView::AddPartRows(LibraryRow *row)
{
    if (row->unreadable)
        return;
    struct Part {
        const char *label;
        int32_t kind;
        const QImage *icon;
    };
    const Part parts[] = {
        {"Pigment", ITEM_PIGMENT, iconPigment.get()},
        {"Normal", ITEM_NORMAL, iconNormal.get()},
        {"Finish", ITEM_FINISH, iconFinish.get()},
    };
    const Part transforms[] = {
        {"Rotate", ITEM_ROTATE, iconRotate.get()},
        {"Scale", ITEM_SCALE, iconScale.get()},
        {"Translate", ITEM_TRANSLATE, iconTranslate.get()},
    };
    for (const Part &part : parts) {
        LibraryRow *partRow = AddRow(part.label, part.kind, part.icon, false, row);
        // POV-Ray refuses transforms inside a finish: it has none to edit.
        if (part.kind == ITEM_FINISH)
            continue;
        for (const Part &transform : transforms)
            AddRow(transform.label, transform.kind, transform.icon, true, partRow);
    }
    for (const Part &transform : transforms)
        AddRow(transform.label, transform.kind, transform.icon, true, row);
}

LibraryRow *LibraryTreeView::AddRow(const char *label, int32_t kind, const QImage *icon, bool expanded,
                                  LibraryRow *parent)
{
    auto *row = new LibraryRow(label, icon, expanded);
    row->kind = kind;
    // A texture row measures itself with its swatch when it joins the list.
    if (kind == ITEM_TEXTURE)
        row->swatches = swatches.get();
    listView->AddUnder(row, parent);
    return row;
}

void LibraryTreeView::SelectSamePart(const Texture *texture)
{
    LibraryRow *row = RowOf(texture);
    if (row == nullptr)
        return;
    // The kinds of the rows from the selected one up to its texture row.
    std::vector<int32_t> path;
    for (auto *up = static_cast<LibraryRow *>(listView->ItemAt(listView->CurrentSelection()));
         up != nullptr && up->kind != ITEM_TEXTURE && up->kind != ITEM_LIBRARY;
         up = static_cast<LibraryRow *>(listView->Superitem(up)))
        path.insert(path.begin(), up->kind);
    if (path.empty())
        path.push_back(ITEM_PIGMENT);
    listView->Expand(rootItem);
    listView->Expand(listView->Superitem(row));
    SelectDown(row, path);
}

void LibraryTreeView::SelectDown(LibraryRow *row, const std::vector<int32_t> &kinds)
{
    for (int32_t kind : kinds) {
        listView->Expand(row);
        LibraryRow *found = nullptr;
        for (int32_t i = 0; i < listView->CountItemsUnder(row, true) && found == nullptr; ++i) {
            auto *under = static_cast<LibraryRow *>(listView->ItemUnderAt(row, true, i));
            if (under->kind == kind)
                found = under;
        }
        if (found == nullptr)
            break;
        row = found;
    }
    SelectRow(row);
    listView->ScrollToSelection();
}

void LibraryTreeView::SortTextures()
{
    SortUnder(rootItem);
    for (const auto &[group, row] : groupRows_)
        SortUnder(row);
}

void LibraryTreeView::SortUnder(LibraryRow *parent)
{
    listView->SortItemsUnder(parent, true, parent == rootItem ? CompareLibraryRows : CompareKrListItems);
}

void LibraryTreeView::SelectRow(LibraryRow *row) { listView->Select(listView->IndexOf(row)); }
