/*
 * One dialog serves three purposes, and Ask() sets its wording, name and two callbacks anew for
 * each use. Confirmed() then runs the check, and hands the name on only when the check returns an
 * empty string.
 */
#include "dialogs/GroupDialog.h"

#include "kit/Alert.h"
#include "kit/Box.h"
#include "kit/Button.h"
#include "kit/StringView.h"
#include "kit/TextControl.h"

GroupDialog::GroupDialog() : DialogWindow(kit::Rect(0, 0, 319, 160), "Group...", "Group")
{
    noteView = new kit::StringView(kit::Rect(5, 25, 295, 43), "note", "");
    box->AddChild(noteView);
    hintView = new kit::StringView(kit::Rect(5, 45, 295, 63), "hint", "");
    box->AddChild(hintView);
    nameControl = new kit::TextControl(kit::Rect(5, 70, 295, 90), "name ctrl", "Group :", "", nullptr);
    nameControl->SetDivider(60);
    nameControl->SetAlignment(kit::kAlignLeft, kit::kAlignLeft);
    box->AddChild(nameControl);
    AddButtonRow("Ok");
    nameControl->MakeFocus(true);
}

void GroupDialog::Ask(Purpose purpose, const std::string &name, const std::string &note,
                      std::function<std::string(const std::string &)> problem,
                      std::function<void(const std::string &)> chosen)
{
    if (!Lock())
        return;
    purpose_ = purpose;
    problem_ = std::move(problem);
    chosen_ = std::move(chosen);
    // Indexed by Purpose, so the titles must stay in the order of the enum.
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

void GroupDialog::Confirmed()
{
    const std::string name = nameControl->Text();
    // An empty name skips the check only when moving a texture. Without a check function each name
    // is accepted.
    const std::string problem = (name.empty() && purpose_ == kMoveToGroup) || !problem_ ? "" : problem_(name);
    if (!problem.empty()) {
        kit::Alert alert("Group name", problem.c_str(), "OK", nullptr, nullptr, kit::kWarningAlert);
        alert.Go();
        // The dialog stays open with the name still in its field, ready to be corrected.
        return;
    }
    Hide();
    if (chosen_)
        chosen_(name);
}
