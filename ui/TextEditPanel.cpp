#include "ui/TextEditPanel.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "edit/EditObserver.h"
#include "edit/EditSession.h"
#include "edit/Stroke.h"
#include "kit/Button.h"
#include "kit/Fonts.h"
#include "kit/ScrollView.h"
#include "kit/TextView.h"
#include "model/Texture.h"
#include "scene/TextureImport.h"
#include "settings/Settings.h"
#include "ui/LibraryTreeView.h"
#include "ui/TextSource.h"

namespace {

const kit::RgbColor kTextViewColor{224, 224, 224, 255};
const QColor kMarkedLineColor(255, 200, 190);
// The row of the two buttons under the text, and the note above it, as
// high as its lines (three at most) need.
constexpr float kRowHeight = 32;
constexpr int kNoteLines = 3;
constexpr float kButtonWidth = 64;
// What the importer's messages call the panel's text.
const char *const kSourceName = "text";

std::string Shown(const Texture &texture)
{
    return std::string("#declare ") + texture.name + " = \n" + texture.Text(0);
}

}  // namespace

TextEditPanel::TextEditPanel(kit::Rect frame, EditSession *session, LibraryTreeView *tree)
    : kit::View(frame, "text panel", kit::kFollowRight | kit::kFollowTopBottom, kit::kWillDraw),
      session_(session),
      tree_(tree)
{
    const kit::Rect bounds = Bounds();
    // Lines wrap 300 pixels beyond the visible width.
    const kit::Rect textFrame(2, 2, bounds.Width() - 14, bounds.Height() - kRowHeight - 14);
    const kit::Rect textRect(2, 2, textFrame.Width() + 300, textFrame.Height());
    text_ = new kit::TextView(textFrame, "text view", textRect, kit::kFollowAll, kit::kWillDraw | kit::kNavigable);
    text_->SetViewColor(kTextViewColor);
    text_->SetWordWrap(true);
    text_->MakeEditable(false);
    scroller_ = new kit::ScrollView("scroller", text_, kit::kFollowAll, 0, true, true, kit::kFancyBorder);
    AddChild(scroller_);

    note_ = new QLabel(this);
    note_->setObjectName("text note");
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont small = kit::PlainFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    note_->setFont(small);
    revert_ = new kit::Button(kit::Rect(0, 0, kButtonWidth, 24), "revert", "Revert", nullptr, kit::kFollowNone);
    apply_ = new kit::Button(kit::Rect(0, 0, kButtonWidth, 24), "apply", "Apply", nullptr, kit::kFollowNone);
    AddChild(revert_);
    AddChild(apply_);
    QObject::connect(apply_->PushButton(), &QPushButton::clicked, this, [this] { Apply(); });
    QObject::connect(revert_->PushButton(), &QPushButton::clicked, this, [this] { Revert(); });

    QTextEdit *edit = text_->TextEdit();
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        QObject::connect(new QShortcut(keys, edit, nullptr, nullptr, Qt::WidgetShortcut), &QShortcut::activated,
                         this, [this] { Apply(); });
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), edit, nullptr, nullptr, Qt::WidgetShortcut),
                     &QShortcut::activated, this, [this] {
                         if (HasTypedText())
                             Revert();
                     });
    QObject::connect(edit->document(), &QTextDocument::contentsChanged, this, [this] { Typed(); });
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);

    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    QObject::connect(&pause_, &QTimer::timeout, this, [this] { Read(Trigger::kPause); });
    LayOut();
    Show();
}

TextEditPanel::~TextEditPanel() = default;

std::string TextEditPanel::Note() const { return note_->text().toStdString(); }

bool TextEditPanel::HasTypedText() const { return text_->TextEdit()->document()->isModified(); }

std::vector<std::string> TextEditPanel::TypedFor() const
{
    std::vector<std::string> names;
    if (HasTypedText() && shown_ != nullptr)
        names.push_back(shown_->name);
    for (const auto &[texture, text] : kept_)
        names.push_back(texture->name);
    return names;
}

void TextEditPanel::SessionChanged(const EditChange &change)
{
    if ((change.what & Edit::kRemoved) && change.texture != nullptr)
        kept_.erase(change.texture);
    Texture *current = session_->Current();
    if (current != shown_) {
        if (HasTypedText() && shown_ != nullptr && session_->Contains(shown_))
            kept_[shown_] = text_->Text();
        shown_ = current;
        pause_.stop();
        Show();
        auto kept = kept_.find(current);
        if (kept != kept_.end()) {
            const std::string typed = kept->second;
            kept_.erase(kept);
            text_->SetText(typed.c_str());  // counts as typed: Typed() marks it
            text_->TextEdit()->document()->setModified(true);
            Typed();
            pause_.stop();
            SetNote("Typed text, not applied: Apply (Ctrl+Return) or Revert (Escape).");
        }
        return;
    }
    // The panel's own step leaves the typed text where it is.
    if (!applying_ && !HasTypedText())
        Show();
}

void TextEditPanel::Show()
{
    pause_.stop();
    showing_ = true;
    text_->SetText(shown_ != nullptr ? Shown(*shown_).c_str() : "");
    text_->TextEdit()->document()->setModified(false);
    text_->MakeEditable(shown_ != nullptr);
    showing_ = false;
    stroke_ = 0;
    Typed();
    SetNote("");
}

void TextEditPanel::Typed()
{
    const bool typed = HasTypedText();
    apply_->SetEnabled(typed);
    revert_->SetEnabled(typed);
    if (showing_ || !typed)
        return;
    if (stroke_ == 0)
        stroke_ = NewStroke();
    pause_.start();
}

bool TextEditPanel::Apply()
{
    return HasTypedText() && Read(Trigger::kApply);
}

void TextEditPanel::Revert()
{
    shown_ = session_->Current();
    Show();
}

bool TextEditPanel::Read(Trigger trigger)
{
    Texture *current = session_->Current();
    if (current == nullptr || current != shown_)
        return false;
    // Text that declares nothing is taken as the texture's own body.
    std::string typed = text_->Text();
    if (typed.find("#declare") == std::string::npos && typed.find("#local") == std::string::npos)
        typed = "#declare " + std::string(current->name) + " = " + typed;
    TextSource source(typed, kSourceName);
    if (!source.IsWritten()) {
        SetNote("The text could not be read: no temporary file could be written.");
        return false;
    }
    // No name is taken here: a name of another texture is refused below.
    TextureImport import(TextSource::IncludeFolders(), {},
                         settings != nullptr ? settings->Get().gamma : WorkingGamma());
    // Read on the GUI thread as the user types: a loop typed in must not
    // hold the window for long.
    import.SetTimeLimit(std::chrono::seconds(2));
    const std::vector<std::string> errors = import.ReadFiles({source.Path()});
    if (!errors.empty() && !errors.front().empty()) {
        const std::string &error = errors.front();
        const int line = source.LineOf(error);
        if (line > 0) {
            // "text:5: message" is "Line 5: message" here.
            const size_t after = error.find(':', source.Path().size() + 1);
            SetNote("Line " + std::to_string(line) + error.substr(after), line);
        } else {
            SetNote(source.Shown(error));
        }
        return false;
    }
    std::vector<std::unique_ptr<Texture>> textures = import.TakeTextures();

    // The declaration of the texture's name, else the last of a texture
    // part; the index of its texture among those read.
    const TextureImport::Entry *chosen = nullptr;
    size_t chosenIndex = 0;
    size_t made = 0;
    bool named = false;
    for (const TextureImport::Entry &entry : import.Entries()) {
        if (!named && (entry.name == current->name || entry.kind != SceneReader::Declaration::kOther)) {
            chosen = &entry;
            chosenIndex = made;
            named = entry.name == current->name;
        }
        if (!entry.importedAs.empty())
            ++made;
    }
    if (chosen == nullptr) {
        SetNote("The text declares no texture, pigment, normal or finish.");
        return false;
    }
    const int line = source.LineOf(chosen->file + ":" + std::to_string(chosen->line) + ":");
    if (chosen->importedAs.empty()) {
        SetNote("Line " + std::to_string(line) + ": " + chosen->name + " is not applied: " + chosen->reason + ".",
                line);
        return false;
    }
    const std::string name = chosen->importedAs;
    if (name != current->name) {
        if (trigger == Trigger::kPause) {
            SetNote("Apply (Ctrl+Return) renames the texture to " + name + ".");
            return false;
        }
        tree_->ReadAllTextures();  // every name is known before one is taken
        for (const Texture *texture : session_->Library())
            if (texture != current && name == texture->name) {
                SetNote(name + " is the name of another texture.", line);
                return false;
            }
    }

    applying_ = true;
    session_->ReplaceTexture(current, std::move(textures[chosenIndex]), stroke_);
    applying_ = false;
    if (trigger == Trigger::kApply) {
        Show();
    } else {
        // Typing goes on in the text as typed; the next pause's step joins
        // this one.
        text_->TextEdit()->document()->setModified(false);
        Typed();
        SetNote("Applied.");
    }
    return true;
}

void TextEditPanel::SetNote(const std::string &note, int line)
{
    note_->setText(QString::fromStdString(note));
    note_->setToolTip(note_->text());
    markedLine_ = line;
    LayOut();
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit *edit = text_->TextEdit();
    const QTextBlock block = edit->document()->findBlockByNumber(line - 1);
    if (line > 0 && block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(kMarkedLineColor);
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks.append(mark);
        QTextCursor caret(block);
        edit->setTextCursor(caret);
        edit->ensureCursorVisible();
    }
    edit->setExtraSelections(marks);
}

bool TextEditPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Text dropped here goes into the text; files are refused, so the drag
    // goes on to the window, which imports them, rather than into the text
    // as their names.
    if (event->type() == QEvent::DragEnter && static_cast<QDropEvent *>(event)->mimeData()->hasUrls()) {
        event->ignore();
        return true;
    }
    // Undo and Redo are the typing's own while there is typed text, the
    // session's otherwise.
    if (event->type() == QEvent::ShortcutOverride && !HasTypedText()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    // Left without typed text, the panel shows the texture as it is again
    // (a pause's step keeps the text as typed while the user is in it).
    if (event->type() == QEvent::FocusOut && !HasTypedText() && shown_ != nullptr &&
        text_->Text() != Shown(*shown_))
        Show();
    return kit::View::eventFilter(watched, event);
}

void TextEditPanel::resizeEvent(QResizeEvent *event)
{
    kit::View::resizeEvent(event);
    LayOut();
}

void TextEditPanel::LayOut()
{
    // The scroller's border and bars lie just beyond the panel's right and
    // bottom edges of the text, as they did without the row.
    const kit::Rect bounds = Bounds();
    const int noteWidth = int(bounds.Width()) - 8;
    const int lineHeight = note_->fontMetrics().lineSpacing();
    const int noteHeight =
        note_->text().isEmpty() ? 0 : std::min(note_->heightForWidth(noteWidth), kNoteLines * lineHeight) + 4;
    const float textHeight = bounds.Height() - kRowHeight - float(noteHeight);
    scroller_->MoveTo(0, 0);
    scroller_->ResizeTo(bounds.Width() + 2, textHeight);
    note_->setGeometry(4, int(textHeight) + 3, noteWidth, noteHeight);
    note_->setVisible(noteHeight > 0);
    const float top = bounds.bottom - kRowHeight + 4;
    apply_->MoveTo(bounds.right - kButtonWidth - 4, top);
    revert_->MoveTo(bounds.right - 2 * kButtonWidth - 10, top);
}
