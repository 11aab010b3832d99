/*
 * Reads the files on a worker thread and brings progress and the end back to the GUI thread as
 * queued calls. Ended joins the thread, hands over the result and schedules the run's own
 * deletion.
 */
#include "ui/ImportRun.h"

#include <QMetaObject>
#include <QProgressDialog>
#include <QWidget>

ImportRun::ImportRun(QWidget *window, std::unique_ptr<TextureImport> import, std::vector<std::string> files,
                     Finished finished)
    : QObject(window), import_(std::move(import)), files_(std::move(files)), finished_(std::move(finished))
{
    dialog_ = new QProgressDialog("Importing POV-Ray files...", "Cancel", 0, 1000, window);
    dialog_->setWindowTitle("Import");
    dialog_->setObjectName("importProgress");
    // Over the window only: nothing of the library changes while it reads.
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(400);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    dialog_->setValue(0);
    TextureImport *reading = import_.get();
    connect(dialog_, &QProgressDialog::canceled, this, [reading] { reading->Cancel(); });

    // Progress comes often from the reading thread: only a change of a
    // thousandth is posted.
    import_->SetProgress([this](double done) {
        const int value = int(done * 1000.0);
        // The exchange stores the new value and returns the old: 0.1234 and 0.1239 both give 123,
        // so the second is not posted.
        if (shown_.exchange(value) == value)
            return;
        QMetaObject::invokeMethod(
            this, [this, value] {
                if (dialog_ && !import_->Cancelled())
                    dialog_->setValue(value);
            },
            Qt::QueuedConnection);
    });
    // Started last, because the thread uses the import, the files and the progress callback at
    // once.
    thread_ = std::thread([this] {
        errors_ = import_->ReadFiles(files_);
        QMetaObject::invokeMethod(this, [this] { Ended(); }, Qt::QueuedConnection);
    });
}

ImportRun::~ImportRun()
{
    // Cancelled before the join, to shorten the wait. Destroying a std::thread that is still
    // joinable would end the program.
    import_->Cancel();
    if (thread_.joinable())
        thread_.join();
    delete dialog_;
}

QProgressDialog *ImportRun::Dialog() const { return dialog_; }

void ImportRun::Ended()
{
    // After the join errors_ has no other user and can be read here.
    thread_.join();
    if (dialog_)
        dialog_->hide();
    finished_(*import_, errors_);
    deleteLater();
}
