// The program icon: povray +Iicon.pov +O256.png +W256 +H256 +UA +A0.1 +R3 -D +FN,
// then each smaller size with ImageMagick: convert 256.png -resize 128x128 128.png
#version 3.7;
global_settings { assumed_gamma 1.0 }
camera { orthographic location <0, 0, -10> look_at 0 right x*2.2 up y*2.2 }
light_source { <-6, 8, -10> color rgb 1.3 }
light_source { <8, -2, -6> color rgb 0.35 shadowless }
sphere { 0, 1
  texture {
    pigment { marble turbulence 0.8 scale 0.6 rotate <10, 0, 35>
      color_map { [0.0 color rgb <0.95, 0.92, 0.85>] [0.45 color rgb <0.85, 0.45, 0.15>]
                  [0.7 color rgb <0.55, 0.18, 0.06>] [1.0 color rgb <0.95, 0.92, 0.85>] } }
    finish { ambient 0.12 diffuse 0.75 phong 0.9 phong_size 60 }
  }
}
