// Preview: the texture on a sphere.
#version 3.7;
#include "krtex.inc"
#include "preview-stage.inc"

sphere {
	<0, 0, 0>, 1
	texture { KVN_TEXTURE }
}
