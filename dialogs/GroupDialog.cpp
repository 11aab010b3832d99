#include "dialogs/GroupDialog.h"

#include "kit/Alert.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "widgets/DialogMessages.h"

GroupDialog::GroupDialog(kit::Window *owner)
    : DialogWindow(kit::Rect(0, 0, 319, 160), "Group...", "Group"), owner_(owner)
{
    noteView = new kit::StringView(kit::Rect(5, 25, 295, 43), "note", "");
    box->AddChild(noteView);
    hintView = new kit::StringView(kit::Rect(5, 45, 295, 63), "hint", "");
    box->AddChild(hintView);
    nameControl = new kit::TextControl(kit::Rect(5, 70, 295, 90), "name ctrl", "Group :", "", nullptr);
    nameControl->SetDivider(60);
    nameControl->SetAlignment(kit::kAlignLeft, kit::kAlignLeft);
    box->AddChild(nameControl);
    AddButtonRow(box, "Ok", &okButton, &cancelButton);
    nameControl->MakeFocus(true);
}

void GroupDialog::Ask(Purpose purpose, const std::string &name, const std::string &note,
                      std::function<std::string(const std::string &)> problem)
{
    if (!Lock())
        return;
    purpose_ = purpose;
    problem_ = std::move(problem);
    static const char *const kTitles[] = {"New group", "Rename group", "Move to group"};
    SetTitle((std::string(kTitles[purpose]) + "...").c_str());
    box->SetLabel(kTitles[purpose]);
    okButton->SetLabel(purpose == kNewGroup ? "Make" : purpose == kRenameGroup ? "Rename" : "Move");
    // Up to two lines.
    const size_t end = note.find('\n');
    noteView->SetText(note.substr(0, end).c_str());
    hintView->SetText(end == std::string::npos ? "" : note.substr(end + 1).c_str());
    nameControl->SetText(name.c_str());
    nameControl->MakeFocus(true);
    Unlock();
}

void GroupDialog::MessageReceived(kit::Message *message)
{
    if (message->what != MSG_OK) {
        DialogWindow::MessageReceived(message);
        return;
    }
    const std::string name = nameControl->Text();
    const std::string problem = (name.empty() && purpose_ == kMoveToGroup) || !problem_ ? "" : problem_(name);
    if (!problem.empty()) {
        kit::Alert alert("Group name", problem.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
        return;
    }
    kit::Message chosen(MSG_GROUP_NAME_CHOSEN);
    chosen.AddString("name", name);
    chosen.AddInt32("purpose", purpose_);
    if (owner_ != nullptr)
        owner_->PostMessage(chosen);
    Hide();
}
