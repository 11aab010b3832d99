#include "ui/LibraryTreeView.h"

#include <cstring>
#include <sstream>
#include <unordered_map>

#include "document/LibraryDocument.h"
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
    : kit::Box(frame, "tree view", kit::kFollowLeft | kit::kFollowTopBottom,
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
    swatches = std::make_unique<TextureSwatches>(listView, SwatchCache());
    if (settings != nullptr) {
        swatches->SetGamma(settings->Get().gamma);
        swatches->Renderer().SetPovRayPath(settings->Get().PovRayProgram());
    }
    AddChild(new kit::ScrollView("tree scroll", listView, kit::kFollowLeft | kit::kFollowTopBottom, 0, false, true,
                                 kit::kFancyBorder));

    rootItem = new LibraryRow("Texture Library", iconTextureLib.get(), true);
    listView->AddItem(rootItem);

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
    const std::vector<std::string> &files = document_->ListedFiles();
    rowOfFile_.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        LibraryRow *row =
            AddRow(TextureLibrary::NameOfFile(files[i]).c_str(), ITEM_TEXTURE, iconTexture.get(), false, rootItem);
        row->SetSubitemsLater(true);
        row->unreadFile = int32_t(i);
        rowOfFile_.push_back(row);
    }
    SortTextures();
    // Said once the window is up, over the empty tree it explains.
    if (!document_->Library().ListingError().empty())
        kit::PostMessage(Window(), MSG_LIBRARY_UNREADABLE);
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
    const int32_t count = listView->CountItemsUnder(rootItem, true);
    for (int32_t i = 0; i < count && kept < kOpenRowsKept; ++i) {
        auto *texture = static_cast<LibraryRow *>(listView->ItemUnderAt(rootItem, true, i));
        if (texture->IsExpanded()) {
            open += std::string(texture->name) + "\n";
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
    const int32_t count = listView->CountItemsUnder(rootItem, true);
    for (int32_t i = 0; i < count; ++i) {
        auto *row = static_cast<LibraryRow *>(listView->ItemUnderAt(rootItem, true, i));
        byName.emplace(row->name, row);
    }
    size_t opened = 0;
    for (std::string name; std::getline(lines, name) && opened < kOpenRowsKept; ++opened) {
        const auto found = byName.find(name);
        if (found != byName.end() && TextureOfRow(found->second) != nullptr)
            listView->Expand(found->second);
    }
    const auto found = byName.find(selected);
    if (found == byName.end() || TextureOfRow(found->second) == nullptr)
        return false;
    // The row of the part or transform, when it is there still.
    LibraryRow *row = found->second;
    for (int32_t kind : {partKind, subKind}) {
        if (kind <= ITEM_TEXTURE)
            break;
        listView->Expand(row);
        LibraryRow *under = nullptr;
        for (int32_t i = 0; i < listView->CountItemsUnder(row, true) && under == nullptr; ++i) {
            auto *candidate = static_cast<LibraryRow *>(listView->ItemUnderAt(row, true, i));
            if (candidate->kind == kind)
                under = candidate;
        }
        if (under == nullptr)
            break;
        row = under;
    }
    SelectRow(row);
    listView->ScrollToSelection();
    return true;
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
    SortTextures();
    // A new row under a closed root could not be seen nor selected.
    listView->Expand(rootItem);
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
    SelectRow(row);
    listView->ScrollToSelection();
}

LibraryRow *LibraryTreeView::RowOf(const Texture *texture) const
{
    if (texture == nullptr || rootItem == nullptr)
        return nullptr;
    const int32_t count = listView->CountItemsUnder(rootItem, true);
    for (int32_t i = 0; i < count; ++i) {
        auto *row = static_cast<LibraryRow *>(listView->ItemUnderAt(rootItem, true, i));
        if (row->object == texture)
            return row;
    }
    return nullptr;
}

LibraryRow *LibraryTreeView::AddTextureRows(Texture *texture, bool expanded)
{
    LibraryRow *row = AddRow(texture->name, ITEM_TEXTURE, iconTexture.get(), false, rootItem);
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

void LibraryTreeView::SortTextures() { listView->SortItemsUnder(rootItem, true, CompareKrListItems); }

void LibraryTreeView::SelectRow(LibraryRow *row) { listView->Select(listView->IndexOf(row)); }
