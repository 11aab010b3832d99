#include "dialogs/RenderErrorAlert.h"

#include "kit/Alert.h"
#include "kit/Desktop.h"

void ReportRenderError(const std::string &error, int32_t exitStatus)
{
    kit::Beep();
    std::string text = exitStatus <= 0 ? "" : "POV-Ray returned an error with the following message :\n\n";
    text += error;
    kit::Alert alert("", text.c_str(), "Ok", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
}
