#pragma once
// The help pages: in the desktop's browser, or in the program's own help
// window when there is none (made on the first such request).

#include <memory>
#include <string>

#include "kit/SharedFiles.h"

class HelpWindow;

class HelpPages {
public:
    explicit HelpPages(const kit::SharedFiles &files);
    ~HelpPages();
    HelpPages(const HelpPages &) = delete;
    HelpPages &operator=(const HelpPages &) = delete;

    void ShowHelp() { Show("KVNHelp.html"); }
    void ShowTutorial() { Show("KVNTutorial.html"); }
    // Null until a page needed it.
    HelpWindow *Window() const { return window_.get(); }

private:
    void Show(const std::string &page);

    kit::SharedFiles files_;
    std::unique_ptr<HelpWindow> window_;
};
