// Export: the texture itself, seen straight on. An orthographic camera looks
// along +z at a plane filled with the texture; the image's shorter side spans
// two units, so the texture keeps its proportions at any image shape.
#version 3.7;
#include "krtex.inc"

#ifndef (IMG_WIDTH)  #declare IMG_WIDTH = 96;  #end
#ifndef (IMG_HEIGHT) #declare IMG_HEIGHT = 96; #end

#declare KR_ASPECT = IMG_WIDTH / IMG_HEIGHT;
#if (KR_ASPECT >= 1)
	#declare KR_RIGHT = x * 2 * KR_ASPECT;
	#declare KR_UP = y * 2;
#else
	#declare KR_RIGHT = x * 2;
	#declare KR_UP = y * 2 / KR_ASPECT;
#end

camera {
	orthographic
	location <0, 0, -10>
	direction z
	right KR_RIGHT
	up KR_UP
}

// One parallel light from the upper left, strong enough that the default
// finish (ambient 0.1, diffuse 0.6) shows a pigment at its own colour:
// 0.1 + 0.6 * cos(35.26 deg) * 1.837 = 1.0. Coming in at an angle, it shows
// a normal's relief and puts no highlight across the whole plane.
light_source {
	<-1, 1, -2> * 1000
	color rgb 1.837
	parallel
	point_at <0, 0, 0>
	shadowless
}

plane {
	-z, 0
	texture { KVN_TEXTURE }
}
