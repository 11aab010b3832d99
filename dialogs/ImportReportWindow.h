#pragma once
// What an import did: a line for each declaration of the files read
// (imported, or skipped and why), the files that could not be read, and
// how many textures came in.

#include "kit/Window.h"

namespace kit {
class Button;
class StringView;
class TextView;
}  // namespace kit

class ImportReportWindow : public kit::Window {
public:
    ImportReportWindow();

    // Shows `summary` above the report's `lines` and brings the window up.
    void ShowReport(const std::string &summary, const std::string &lines);

private:
    kit::StringView *summary_;
    kit::TextView *lines_;
    kit::Button *okButton_;
};
