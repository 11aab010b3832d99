#include "dialogs/GroupDialog.h"

#include "kit/Alert.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"
#include "widgets/DialogMessages.h"

GroupDialog::GroupDialog(kit::Window *owner)
    : DialogWindow(kit::Rect(0, 0, 299, 135), "Group...", "Group"), owner_(owner)
{
    noteView = new kit::StringView(kit::Rect(5, 25, 275, 45), "note", "");
    box->AddChild(noteView);
    nameControl = new kit::TextControl(kit::Rect(5, 50, 275, 70), "name ctrl", "Group :", "", nullptr);
    nameControl->SetDivider(60);
    nameControl->SetAlignment(kit::kAlignLeft, kit::kAlignCenter);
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
    noteView->SetText(note.c_str());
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
