#include "ui/KrTexRenderError.h"

#include <string>

#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "render/PovInvoker.h"

void ReportRenderError(PovInvoker *renderer)
{
    kit::Beep();
    // A renderer that could not start POV-Ray says why itself.
    std::string text = renderer->LaunchFailed() ? "" : "POV-Ray returned an error with the following message :\n\n";
    text += renderer->GetLastErrorMsg();
    kit::Alert alert("", text.c_str(), "Ok", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
}
