/*
 * Wraps a QFileDialog and turns what the user confirms into FileRefs. A confirmation comes either
 * from the dialog's filesSelected signal or from AcceptPath(), and both end in Deliver(), which
 * queues the chosen call if one is set and otherwise posts a message to the target or the current
 * application. An optional filter decides, through a proxy model, which files the dialog lists.
 */
#include "kit/FilePanel.h"

#include <QAbstractItemView>
#include <QCompleter>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QSortFilterProxyModel>
#include <QStringList>

#include "kit/AppDefs.h"
#include "kit/Application.h"
#include "kit/RefFilter.h"

namespace kit {

namespace {

// Puts the panel's RefFilter between the dialog's file model and its views.
class RefFilterProxy : public QSortFilterProxyModel {
public:
    RefFilterProxy(RefFilter *filter, QObject *parent) : QSortFilterProxyModel(parent), filter_(filter) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *model = qobject_cast<const QFileSystemModel *>(sourceModel());
        // Without a file system model there is no path to judge, so the row stays.
        if (model == nullptr)
            return true;
        const QFileInfo info = model->fileInfo(model->index(row, 0, parent));
        // Folders pass without asking the filter, or the user could not browse through them.
        if (info.isDir())
            return true;
        // The model asks again each time it learns more about a row; the
        // answer holds while the file is unchanged, and finding the type may
        // read the file.
        const QString absolute = info.absoluteFilePath();
        const QDateTime modified = info.lastModified();
        const auto known = answers_.constFind(absolute);
        // Both path and modification time must match: a file saved again gets a new time, is
        // judged afresh and replaces its old answer.
        if (known != answers_.cend() && known->first == modified)
            return known->second;
        const QByteArray path = QFile::encodeName(absolute);
        struct stat st;
        // stat() follows links, so a link to a missing file fails here and the filter gets a null
        // stat.
        const bool examined = ::stat(path.constData(), &st) == 0;
        const FileRef ref{info.absolutePath().toStdString(), info.fileName().toStdString()};
        const std::string mimeType = database_.mimeTypeForFile(info).name().toStdString();
        const bool accepted = filter_->Filter(ref, examined ? &st : nullptr, mimeType.c_str());
        answers_.insert(absolute, {modified, accepted});
        return accepted;
    }

private:
    RefFilter *filter_;
    QMimeDatabase database_;
    mutable QHash<QString, std::pair<QDateTime, bool>> answers_;
};

}  // namespace

// Takes ownership of the message but not of the filter. A save panel ignores directoriesOnly and
// allowMultiple, so later code can test those members without looking at the mode.
FilePanel::FilePanel(FilePanelMode mode, Handler *target, const char *directory, bool directoriesOnly,
                     bool allowMultiple, Message *message, RefFilter *filter, bool modal, bool hideWhenDone)
    : mode_(mode), target_(target), directoriesOnly_(directoriesOnly && mode == kOpenPanel),
      allowMultiple_(allowMultiple && mode == kOpenPanel), hideWhenDone_(hideWhenDone), message_(message),
      filter_(filter), dialog_(std::make_unique<QFileDialog>())
{
    // Qt's own dialog: the same everywhere, and it runs without a desktop.
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    if (mode_ == kSavePanel) {
        dialog_->setAcceptMode(QFileDialog::AcceptSave);
        dialog_->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog_->setAcceptMode(QFileDialog::AcceptOpen);
        if (directoriesOnly_) {
            dialog_->setFileMode(QFileDialog::Directory);
            dialog_->setOption(QFileDialog::ShowDirsOnly, true);
        } else {
            dialog_->setFileMode(allowMultiple_ ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        }
    }
    // The dialog is the proxy's parent and deletes it.
    if (filter_)
        dialog_->setProxyModel(new RefFilterProxy(filter_, dialog_.get()));
    dialog_->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    SetPanelDirectory(directory);
    // The dialog is also the connection's context, so the captured panel pointer is not used after
    // the dialog is gone.
    QObject::connect(dialog_.get(), &QFileDialog::filesSelected, dialog_.get(), [this](const QStringList &paths) {
        // A name typed and confirmed from the completion list leaves the
        // list open over the windows, holding the keyboard.
        for (QCompleter *completer : dialog_->findChildren<QCompleter *>())
            if (completer->popup() != nullptr)
                completer->popup()->hide();
        Deliver(paths);
        // Confirming closes a QDialog; a panel that stays open comes back.
        if (!hideWhenDone_)
            dialog_->show();
    });
}

// Defined here because unique_ptr needs the complete QFileDialog, which the header only declares.
// The dialog is the last member and so is destroyed first, while the message and the chosen call
// still exist.
FilePanel::~FilePanel() = default;

void FilePanel::Show()
{
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}

void FilePanel::Hide() { dialog_->hide(); }

bool FilePanel::IsShowing() const { return dialog_->isVisible(); }

void FilePanel::SetMessage(Message *message) { message_.reset(message); }

void FilePanel::SetPanelDirectory(const char *directory)
{
    if (directory && *directory)
        dialog_->setDirectory(QString::fromUtf8(directory));
    else
        dialog_->setDirectory(QDir::currentPath());
}

std::string FilePanel::PanelDirectory() const { return dialog_->directory().absolutePath().toStdString(); }

void FilePanel::SetTitle(const char *title) { dialog_->setWindowTitle(QString::fromUtf8(title ? title : "")); }

bool FilePanel::AcceptPath(const char *path)
{
    if (path == nullptr || *path == '\0')
        return false;
    // A relative path starts from the panel's folder, an absolute one stands: in /home/a,
    // "../b/x.txt" becomes /home/b/x.txt.
    const QFileInfo entry(QDir::cleanPath(dialog_->directory().absoluteFilePath(QString::fromUtf8(path))));
    if (mode_ == kOpenPanel) {
        // The kind must match too: a file panel refuses a folder, and a folder panel refuses a
        // file.
        if (!entry.exists() || entry.isDir() != directoriesOnly_)
            return false;
    } else if (entry.fileName().isEmpty() || entry.isDir() || !QFileInfo(entry.absolutePath()).isDir()) {
        // A folder's name opens the folder; the folder to save in must exist.
        return false;
    }
    // If nothing could be delivered, the panel stays showing.
    if (!Deliver(QStringList{entry.absoluteFilePath()}))
        return false;
    if (hideWhenDone_)
        dialog_->hide();
    return true;
}

// Splits each path by kind: the file /a/b.txt becomes {"/a", "b.txt"}, while the chosen folder
// /a/b becomes {"/a/b", ""}. False means there was no path or no handler to post to.
bool FilePanel::Deliver(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    std::vector<FileRef> entries;
    if (mode_ == kOpenPanel) {
        for (const QString &path : paths) {
            const QFileInfo entry(path);
            entries.push_back(directoriesOnly_ ? FileRef{entry.absoluteFilePath().toStdString(), ""}
                                               : FileRef{entry.absolutePath().toStdString(),
                                                         entry.fileName().toStdString()});
            if (!allowMultiple_)
                break;
        }
    } else {
        const QFileInfo entry(QDir::cleanPath(paths.first()));
        entries.push_back(FileRef{entry.absolutePath().toStdString(), entry.fileName().toStdString()});
    }
    // The call and its entries are copied, so a later SetChosen() does not alter a queued
    // delivery. It is queued on the dialog, so destroying the panel first drops it, and true is
    // returned before it has run.
    if (chosen_) {
        // After the dialog has closed, as a posted message comes.
        QMetaObject::invokeMethod(
            dialog_.get(), [chosen = chosen_, entries] { chosen(entries); }, Qt::QueuedConnection);
        return true;
    }
    Handler *target = target_ ? target_ : Application::Current();
    if (target == nullptr)
        return false;
    // Works on a copy; adding to the panel's own message would pile up entries from one
    // confirmation to the next.
    Message message = message_ ? *message_ : Message(kRefsReceived);
    if (mode_ == kOpenPanel) {
        for (const FileRef &entry : entries)
            message.AddRef("refs", entry);
    } else {
        message.AddRef("directory", FileRef{entries.front().directory, ""});
        message.AddString("name", entries.front().name);
    }
    // kOk means the message was queued, not that the target has handled it.
    return PostMessage(target, message) == kOk;
}

}  // namespace kit
