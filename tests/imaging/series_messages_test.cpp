// A series that misses a zone's null names the zone and the side to take
// more pictures on: knife positions grow away from the mirror, so a series
// short of an outer zone's null is "inside" it and needs one beyond its
// last position, and one past an inner zone's null needs one inside its
// first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/series_reading.h"
#include "imaging/shadowgram_model.h"

namespace knifeedge::imaging {
namespace {

struct Series {
    std::vector<GreyImage> images;
    std::vector<SeriesPicture> pictures;
};

Series series_between(const test::Mirror& m, double first, double step) {
    test::Camera camera;
    camera.width_px = camera.height_px = 300;
    camera.centre_x_px = camera.centre_y_px = 150;
    camera.radius_px = 110;
    Series s;
    for (int i = 0; i < 6; ++i) s.images.push_back(test::render(m, camera, first + i * step));
    for (int i = 0; i < 6; ++i) s.pictures.push_back({&s.images[static_cast<std::size_t>(i)], first + i * step});
    return s;
}

TEST(SeriesMessages, AZoneWhoseNullIsMissedSaysWhereToTakeMore) {
    test::Mirror m{150, 1200, -1, 4, 0, 0.05};
    const double inner = test::zone_null(m, 1, -1, 3), outer = test::zone_null(m, 4, -1, 3);
    SeriesSetup setup;
    setup.diameter_mm = 150;
    setup.zone_outer_mm = m.zone_outers();
    setup.knife_angle_deg = 0;
    // From before zone 1's null to halfway to zone 4's.
    const double step = (0.5 * (inner + outer) - (inner - 0.3)) / 5;
    {
        const Series s = series_between(m, inner - 0.3, step);
        SeriesError error;
        const auto reading = read_series(s.pictures, setup, error);
        ASSERT_TRUE(reading) << error.why;
        EXPECT_TRUE(reading->zones[0].fit.bracketed);
        EXPECT_FALSE(reading->zones[3].fit.bracketed);
        char last[32];
        std::snprintf(last, sizeof last, "%.2f", inner - 0.3 + 5 * step);
        EXPECT_EQ(reading->zones[3].message,
                  std::string("zone 4: every image is inside its null; take one beyond ") + last + " mm");
    }
    {
        // From halfway to past zone 4's null: zone 1 is missed on the other side.
        const double first = 0.5 * (inner + outer);
        const Series s = series_between(m, first, (outer + 0.3 - first) / 5);
        SeriesError error;
        const auto reading = read_series(s.pictures, setup, error);
        ASSERT_TRUE(reading) << error.why;
        EXPECT_TRUE(reading->zones[3].fit.bracketed);
        char start[32];
        std::snprintf(start, sizeof start, "%.2f", first);
        EXPECT_EQ(reading->zones[0].message,
                  std::string("zone 1: every image is outside its null; take one inside ") + start + " mm");
    }
}

TEST(SeriesMessages, TooFewPicturesOrNoZonesAreRefused) {
    test::Mirror m{150, 1200, -1, 4, 0, 0.05};
    const Series s = series_between(m, 0, 0.1);
    SeriesSetup setup;
    setup.diameter_mm = 150;
    setup.zone_outer_mm = m.zone_outers();
    SeriesError error;
    EXPECT_FALSE(read_series({s.pictures[0], s.pictures[1]}, setup, error));
    EXPECT_NE(error.why.find("at least three"), std::string::npos);
    setup.zone_outer_mm = {40, 30};
    EXPECT_FALSE(read_series(s.pictures, setup, error));
    setup.zone_outer_mm = {40, 80};
    EXPECT_FALSE(read_series(s.pictures, setup, error));
}

}  // namespace
}  // namespace knifeedge::imaging
