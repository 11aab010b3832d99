/*
 * Beeps, then shows one warning alert: an exit status above 0 sends the error through
 * DescribeRenderFailure, any other shows it unchanged.
 */
#include "dialogs/RenderErrorAlert.h"

#include "kit/Alert.h"
#include "kit/Desktop.h"
#include "povray/RenderFailure.h"

void ReportRenderError(const std::string &error, int32_t exitStatus, const std::string &includeText)
{
    kit::Beep();
    const std::string text =
        exitStatus <= 0 ? error : "POV-Ray could not render the texture.\n\n" + DescribeRenderFailure(error, includeText);
    kit::Alert alert("", text.c_str(), "Ok", nullptr, nullptr, kit::kWarningAlert);
    alert.Go();
}
