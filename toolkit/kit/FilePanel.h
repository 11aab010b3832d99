#pragma once
// A window for choosing a file to open or a place and name to save under,
// over Qt's own file dialog (never the desktop's native one). It is not
// modal unless asked, and hides itself when the user confirms.
//
// On confirmation it posts a copy of its message (by default kRefsReceived),
// with the fields the message already has, plus
// - open panel: FileRef "refs" for the chosen entry (one value per entry
//   when several may be chosen);
// - save panel: FileRef "directory" (the folder, empty name) and string
//   "name" (the name typed, never containing '/').
// The target defaults to the application. A panel given a `chosen` call
// hands it the entries instead (a save panel's one entry being the folder
// and the name typed), on the next turn of the event loop.

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/Handler.h"
#include "kit/Message.h"

class QFileDialog;

namespace kit {

class RefFilter;

enum FilePanelMode { kOpenPanel, kSavePanel };

class FilePanel {
public:
    // Takes the message; the filter is not taken and must outlive the panel.
    // `directory` null or empty: the current directory.
    FilePanel(FilePanelMode mode = kOpenPanel, Handler *target = nullptr, const char *directory = nullptr,
              bool directoriesOnly = false, bool allowMultiple = false, Message *message = nullptr,
              RefFilter *filter = nullptr, bool modal = false, bool hideWhenDone = true);
    ~FilePanel();

    FilePanel(const FilePanel &) = delete;
    FilePanel &operator=(const FilePanel &) = delete;

    void Show();
    void Hide();
    bool IsShowing() const;

    void SetTarget(Handler *target) { target_ = target; }
    Handler *Target() const { return target_; }
    void SetMessage(Message *message);  // takes it; null: a plain kRefsReceived
    Message *GetMessage() const { return message_.get(); }
    using Chosen = std::function<void(const std::vector<FileRef> &entries)>;
    void SetChosen(Chosen chosen) { chosen_ = std::move(chosen); }
    void SetPanelDirectory(const char *directory);
    std::string PanelDirectory() const;
    void SetTitle(const char *title);
    FilePanelMode PanelMode() const { return mode_; }
    RefFilter *GetRefFilter() const { return filter_; }

    // As if the user chose `path` (open panel: an existing entry) or typed it
    // into the name field (save panel: relative to the panel's folder, which
    // must exist) and confirmed. False when the dialog would not accept it.
    bool AcceptPath(const char *path);

    QFileDialog *Dialog() const { return dialog_.get(); }

private:
    bool Deliver(const QStringList &paths);

    FilePanelMode mode_;
    Handler *target_;
    bool directoriesOnly_;
    bool allowMultiple_;
    bool hideWhenDone_;
    std::unique_ptr<Message> message_;
    Chosen chosen_;
    RefFilter *filter_;
    std::unique_ptr<QFileDialog> dialog_;
};

}  // namespace kit
