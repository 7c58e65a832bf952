// Pixels in, each pixel's centre on the mirror traced to its face point
// (once, or kept in a traced face), the tester's grey there out.
#include "optics/shadowgram.h"

#include <cmath>
#include <stdexcept>

namespace knifeedge::optics {
namespace {

// at(i, x_mm, y_mm) for every pixel whose centre lies on the glass.
template <class At>
void each_on_mirror(const Surface& mirror, const ImageFrame& frame, At at) {
    const double edge = mirror.diameter_mm() / 2;
    for (int row = 0; row < frame.height_px; ++row) {
        const double y = frame.y_mm(row);
        for (int column = 0; column < frame.width_px; ++column) {
            const double x = frame.x_mm(column);
            // A centre exactly on the rim counts as glass. For a 100 mm mirror on 4 x 4 pixels,
            // centres stand at 12.5 and 37.5 mm from each axis: a corner is at 53.0 mm, past the
            // 50 mm edge, and is skipped, which leaves 12 pixels.
            if (std::hypot(x, y) > edge) continue;
            at(static_cast<std::size_t>(row) * frame.width_px + column, x, y);
        }
    }
}

// grey(face point, knife plane) at each pixel on the glass.
template <class Grey>
GreyImage image_of(const Surface& mirror, const Tester& tester, int width_px, int height_px, Grey grey) {
    // Tested before the frame and the buffers are made, so a refused size allocates nothing and n
    // below is positive.
    if (!image_fits(width_px, height_px)) throw std::invalid_argument("the image is too large or empty");
    GreyImage image;
    image.frame = frame_of(mirror, width_px, height_px);
    const std::size_t n = static_cast<std::size_t>(width_px) * height_px;
    // The loop skips pixels off the glass, so these zeros are their final values.
    image.grey.assign(n, 0.0f);
    image.on_mirror.assign(n, 0);
    // The plane depends on the mirror and the tester but not on the pixel, so one value serves the
    // whole image.
    const double plane = knife_plane_mm(mirror.radius_of_curvature_mm(), tester);
    each_on_mirror(mirror, image.frame, [&](std::size_t i, double x, double y) {
        image.on_mirror[i] = 1;
        image.grey[i] = static_cast<float>(grey(face_point(mirror, x, y), plane));
    });
    return image;
}

template <class Grey>
GreyImage image_of(const TracedFace& face, const Tester& tester, Grey grey) {
    GreyImage image;
    image.frame = face.frame;
    image.grey.assign(face.points.size(), 0.0f);
    image.on_mirror = face.on_mirror;
    const double plane = knife_plane_mm(face.radius_of_curvature_mm, tester);
    // points and on_mirror are read with one index and must be of equal length; the default points
    // off the glass never reach grey.
    for (std::size_t i = 0; i < face.points.size(); ++i)
        if (face.on_mirror[i]) image.grey[i] = static_cast<float>(grey(face.points[i], plane));
    return image;
}

// A pixel's grey behind the knife or the grating, from its face point.
auto knife_grey(const Tester& tester, const Knife& knife) {
    // The lambda holds references, so tester and knife must outlive it; the callers below use it
    // up within the call that receives them.
    return [&tester, &knife](const FacePoint& point, double plane) {
        return passing_knife(source_image(point, tester, plane), tester.source, knife);
    };
}
auto grating_grey(const Tester& tester, const Grating& grating) {
    return [&tester, &grating](const FacePoint& point, double plane) {
        return passing_grating(source_image(point, tester, plane), tester.source, grating);
    };
}

void check_grating(const Grating& grating) {
    // Written as a negated comparison so that a NaN period is refused too; infinity passes that
    // test and needs the second.
    if (!(grating.period_mm > 0) || !std::isfinite(grating.period_mm))
        throw std::invalid_argument("the grating needs a positive period");
}

}  // namespace

ImageFrame frame_of(const Surface& mirror, int width_px, int height_px) {
    const int side = std::min(width_px, height_px);
    // 200 x 100 pixels for a 100 mm mirror give 1 mm a pixel, with the disc across columns 50 to
    // 149. A side of zero or less gives a scale of 0 instead of a division by zero.
    return {width_px, height_px, side > 0 ? mirror.diameter_mm() / side : 0};
}

bool image_fits(long long width_px, long long height_px) {
    if (width_px <= 0 || height_px <= 0) return false;
    const long long limit = static_cast<long long>(max_image_bytes / grey_pixel_bytes);
    // Dividing the limit avoids a product that could overflow, and rounding down loses no size
    // that fits. With 5 bytes a pixel the limit is 53687091 pixels, so a height of 10000 allows a
    // width of 5368.
    return width_px <= limit / height_px;
}

GreyImage foucault_image(const Surface& mirror, const Tester& tester, const Knife& knife, int width_px,
                         int height_px) {
    return image_of(mirror, tester, width_px, height_px, knife_grey(tester, knife));
}

GreyImage ronchi_image(const Surface& mirror, const Tester& tester, const Grating& grating, int width_px,
                       int height_px) {
    check_grating(grating);
    return image_of(mirror, tester, width_px, height_px, grating_grey(tester, grating));
}

TracedFace traced_face(const Surface& mirror, int width_px, int height_px) {
    // The sign tests must come first: they keep a zero height out of the division and a negative
    // one from turning into a huge unsigned number.
    if (width_px <= 0 || height_px <= 0 ||
        static_cast<unsigned long long>(width_px) > max_image_bytes / face_pixel_bytes / height_px)
        throw std::invalid_argument("the image is too large or empty");
    TracedFace face;
    face.frame = frame_of(mirror, width_px, height_px);
    // Kept so that image_of can place the knife plane for each new tester without the Surface.
    face.radius_of_curvature_mm = mirror.radius_of_curvature_mm();
    const std::size_t n = static_cast<std::size_t>(width_px) * height_px;
    face.points.assign(n, FacePoint{});
    face.on_mirror.assign(n, 0);
    each_on_mirror(mirror, face.frame, [&](std::size_t i, double x, double y) {
        face.on_mirror[i] = 1;
        face.points[i] = face_point(mirror, x, y);
    });
    return face;
}

GreyImage foucault_image(const TracedFace& face, const Tester& tester, const Knife& knife) {
    return image_of(face, tester, knife_grey(tester, knife));
}

GreyImage ronchi_image(const TracedFace& face, const Tester& tester, const Grating& grating) {
    // This path bypasses the Surface overload, so the period is tested here as well.
    check_grating(grating);
    return image_of(face, tester, grating_grey(tester, grating));
}

}  // namespace knifeedge::optics
