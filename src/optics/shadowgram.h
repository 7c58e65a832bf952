// The mirror as the tester sees it: a grey image of its face, each pixel
// the fraction of the source's image that passes the knife (a Foucault
// shadowgram) or the grating (a Ronchigram), from the geometric tester.
// The caller chooses the size; the mirror's diameter spans the smaller side.
// Each pixel's point of the face and its normal are traced exactly, then
// reflected for the tester; a caller that draws one mirror at one size
// again and again (a slider) keeps the traced face and only reflects.
#pragma once

#include <cstddef>
#include <vector>

#include "optics/tester.h"

namespace knifeedge::optics {

// Where a pixel's centre falls on the mirror, seen from the tester.
struct ImageFrame {
    int width_px = 0, height_px = 0;
    double mm_per_px = 0;  // the diameter over the smaller side
    double x_mm(int column) const { return (column + 0.5 - width_px / 2.0) * mm_per_px; }
    double y_mm(int row) const { return (height_px / 2.0 - row - 0.5) * mm_per_px; }
};

ImageFrame frame_of(const Surface& mirror, int width_px, int height_px);

// Values 0..1, row by row from the top; 0 off the mirror.
struct GreyImage {
    ImageFrame frame;
    std::vector<float> grey;
    std::vector<unsigned char> on_mirror;  // 1 where the pixel's centre lies on the glass
    float at(int column, int row) const { return grey[static_cast<std::size_t>(row) * frame.width_px + column]; }
};

// A grey image of width x height pixels costs this many bytes.
inline constexpr std::size_t grey_pixel_bytes = sizeof(float) + sizeof(unsigned char);
inline constexpr std::size_t max_image_bytes = std::size_t{256} << 20;
// Both sides positive and the image within max_image_bytes.
bool image_fits(long long width_px, long long height_px);

GreyImage foucault_image(const Surface& mirror, const Tester& tester, const Knife& knife, int width_px,
                         int height_px);
GreyImage ronchi_image(const Surface& mirror, const Tester& tester, const Grating& grating, int width_px,
                       int height_px);

// Every pixel's face point (face_point at the pixel's centre) for a mirror
// and an image size; the same pictures as above for any tester, knife or
// grating, without tracing the face again.
struct TracedFace {
    ImageFrame frame;
    double radius_of_curvature_mm = 0;
    std::vector<FacePoint> points;  // row by row from the top; the default off the mirror
    std::vector<unsigned char> on_mirror;
};
// A traced face of width x height pixels costs this many bytes.
inline constexpr std::size_t face_pixel_bytes = sizeof(FacePoint) + sizeof(unsigned char);
// Throws std::invalid_argument when a side is not positive or the face
// would pass max_image_bytes.
TracedFace traced_face(const Surface& mirror, int width_px, int height_px);

GreyImage foucault_image(const TracedFace& face, const Tester& tester, const Knife& knife);
GreyImage ronchi_image(const TracedFace& face, const Tester& tester, const Grating& grating);

}  // namespace knifeedge::optics
