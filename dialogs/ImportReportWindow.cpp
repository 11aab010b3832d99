/*
 * Shows a one-line summary over a scrolling, read-only text. The views are built once, and
 * ShowReport() replaces the contents of both, so one window can serve any number of imports.
 */
#include "dialogs/ImportReportWindow.h"

#include <QTextCursor>
#include <QTextEdit>

#include "kit/Button.h"
#include "kit/ScrollView.h"
#include "kit/StringView.h"
#include "kit/TextView.h"
#include "kit/View.h"

ImportReportWindow::ImportReportWindow()
    : kit::Window(kit::Rect(120, 120, 840, 600), "Import", kit::kFloatingWindow)
{
    const kit::Rect bounds = Bounds();
    auto *back = new kit::View(bounds, "back view", kit::kFollowAll);
    AddChild(back);

    summary_ = new kit::StringView(kit::Rect(10, 8, bounds.right - 10, 28), "summary", "",
                                   kit::kFollowLeftRight | kit::kFollowTop);
    back->AddChild(summary_);

    // The scroll view adds its bars outside the text, so their size is taken off the right and
    // bottom edges, along with 48 for the button row.
    kit::Rect textFrame(10, 36, bounds.right - 10 - kit::ScrollView::kScrollBarSize, bounds.bottom - 48 - kit::ScrollView::kScrollBarSize);
    lines_ = new kit::TextView(textFrame, "report", textFrame.OffsetToCopy(0, 0).InsetByCopy(4, 4), kit::kFollowAll);
    lines_->MakeEditable(false);
    // Each declaration keeps to one line; long ones are reached with the horizontal bar.
    lines_->SetWordWrap(false);
    back->AddChild(new kit::ScrollView("report scroll", lines_, kit::kFollowAll, 0, true, true));

    okButton_ = new kit::Button(kit::Rect(bounds.right - 90, bounds.bottom - 35, bounds.right - 10, bounds.bottom - 10),
                                "ok button", "Ok", nullptr, kit::kFollowRight | kit::kFollowBottom);
    okButton_->SetAction([this] { Hide(); });
    back->AddChild(okButton_);
    okButton_->MakeDefault(true);
    // The same button answers Enter and Escape, as there is nothing to cancel.
    SetCancelButton(okButton_);
}

void ImportReportWindow::ShowReport(const std::string &summary, const std::string &lines)
{
    summary_->SetText(summary.c_str());
    lines_->SetText(lines.c_str());
    // A new report opens at its first line, wherever the cursor was before.
    lines_->TextEdit()->moveCursor(QTextCursor::Start);
    if (IsHidden())
        Show();
    Activate();
}
