// Preview: the texture on a cube turned to show three faces.
#version 3.7;
#include "krtex.inc"
#declare KR_LOOK_AT = <0, -0.2, 0>;
#include "preview-stage.inc"

box {
	<-0.8, -0.8, -0.8>, <0.8, 0.8, 0.8>
	texture { KVN_TEXTURE }
	rotate y * 35
	translate y * -0.2
}
