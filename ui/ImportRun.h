#pragma once
// One import of POV-Ray files, read on a thread of its own so that the
// window keeps answering: a progress dialog over the window shows how far
// it has got and offers Cancel. When the read has ended, `finished` is
// called on the GUI thread with the import and its errors (a cancelled one
// too: TextureImport::Cancelled() says so). Deleting the run cancels the
// read and waits for its thread.

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "scene/TextureImport.h"

class QProgressDialog;
class QWidget;

class ImportRun : public QObject {
public:
    using Finished = std::function<void(TextureImport &import, const std::vector<std::string> &errors)>;

    ImportRun(QWidget *window, std::unique_ptr<TextureImport> import, std::vector<std::string> files,
              Finished finished);
    ~ImportRun() override;

    // The dialog, once it shows (it waits a moment, so that a short import
    // does not flash it).
    QProgressDialog *Dialog() const;

private:
    void Ended();

    std::unique_ptr<TextureImport> import_;
    std::vector<std::string> files_;
    std::vector<std::string> errors_;
    Finished finished_;
    QPointer<QProgressDialog> dialog_;
    std::atomic<int> shown_{-1};  // the progress last posted, in thousandths
    std::thread thread_;
};
