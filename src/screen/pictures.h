// The three fixed pictures of the dialogue screens: the Couder mask drawn
// unseen at start-up and kept, the mirror blank behind the parameter entry,
// and the mask shown in greys behind the readings entry.
#pragma once

#include <memory>
#include <string>

#include "screen/screen.h"

namespace knifeedge {

// Made once by draw_intro_picture and kept for the whole run.  The mask is
// the stored one, shared by every run (none before draw_intro_picture).
struct PictureStore {
    std::shared_ptr<const Image> mask_image;
    std::string checker_tile;
};

// Keeps the mask (and the tile) in `pictures` and leaves a blank text
// screen.  The mask is the stored one, pixel for pixel what draw_mask_image
// draws.
void draw_intro_picture(Screen& screen, PictureStore& pictures);

// The Couder mask drawn under a black palette on the graphics screen, as it
// is grabbed (301 x 301 pixels); the screen is left with it.  The stored
// mask (stored_mask.cpp, written by tools/make_mask_image.cpp) is made
// from it.
Image draw_mask_image(Screen& screen);
// The mask as stored, unpacked once.
std::shared_ptr<const Image> stored_mask_image();
void draw_parameter_backdrop(Screen& screen, const PictureStore& pictures);
void show_readings_picture(Screen& screen, const PictureStore& pictures);

}  // namespace knifeedge
