// The three fixed pictures of the dialogue screens: the Couder mask drawn
// unseen at start-up and kept, the mirror blank behind the parameter entry,
// and the mask shown in greys behind the readings entry.
#pragma once

#include <string>

#include "screen/screen.h"

namespace knifeedge {

// Made once by draw_intro_picture and kept for the whole run.
struct PictureStore {
    Image mask_image;
    std::string checker_tile;
};

void draw_intro_picture(Screen& screen, PictureStore& pictures);
void draw_parameter_backdrop(Screen& screen, const PictureStore& pictures);
void show_readings_picture(Screen& screen, const PictureStore& pictures);

}  // namespace knifeedge
