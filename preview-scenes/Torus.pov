// Preview: the texture on a torus tilted towards the camera.
#version 3.7;
#include "krtex.inc"
#include "preview-stage.inc"

torus {
	0.72, 0.3
	texture { KVN_TEXTURE }
	rotate x * -55
	translate y * -0.05
}
