#pragma once
// Why a render of a texture failed, in the user's terms. POV-Ray names the
// place of a parse error as a line of krtex.inc, a file the user never sees;
// that line is turned into the part of the texture it lies in ("in the
// normal", "in the pigment's image map"). Other files (an image, a scene) are
// named as POV-Ray names them.

#include <string>

// The reason for the user: "In the pigment's image map: Cannot find file
// '/maps/wall.png'." `povrayError` is POV-Ray's error lines, `includeText`
// the krtex.inc the render was given (IncludeText).
std::string DescribeRenderFailure(const std::string &povrayError, const std::string &includeText);

// The part of the texture that line `line` (1-based) of `includeText` lies
// in: "the pigment", "the pigment's color map", "the finish", "the texture";
// "" for a line outside the texture.
std::string TexturePartAtLine(const std::string &includeText, int line);
