// Arcs and lines that meet at the arcs' end points close their regions: the
// Couder mask of the start-up picture and the mirror blank of the parameter
// screen, drawn with the same calls, each fill staying in its own field.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

struct ClosedRegions : ::testing::Test, ScreenFixture {
    ClosedRegions() { screen.set_mode(12); }

    // The mask outline in colour 15 and its fields, all at full colour.
    void draw_mask() {
        for (int i = 1; i <= 12; ++i)
            screen.draw_line(Point{4.0f * i + 267, 150}, Point{4.0f * i + 271, 250}, i, LineKind::filled_box);
        struct Arc {
            float radius, start, end;
            int colour;
        };
        for (const Arc a : {Arc{150, 0, 0.34f, 8}, Arc{150, 0.34f, 0, -1}, Arc{130, 2.75f, 3.53f, -1},
                            Arc{130, 5.89f, 0.39f, -1}, Arc{100, 2.62f, 3.66f, -1}, Arc{100, 5.76f, 0.52f, -1},
                            Arc{60, 2.17f, 4.1f, -1}, Arc{60, 5.29f, 0.94f, -1}})
            screen.draw_circle(Point{320, 200}, a.radius, a.colour, a.start, a.end);
        struct Segment {
            Point from, to;
        };
        for (const Segment s : {Segment{{180, 250}, {200, 250}}, Segment{{460, 150}, {440, 150}},
                                Segment{{200, 150}, {233, 150}}, Segment{{440, 250}, {407, 250}},
                                Segment{{233, 250}, {287, 250}}, Segment{{407, 150}, {353, 150}},
                                Segment{{170, 200}, {260, 200}}, Segment{{470, 200}, {380, 200}},
                                Segment{{260, 200}, {353, 250}}, Segment{{287, 150}, {380, 200}}})
            screen.draw_line(s.from, s.to);
        struct Fill {
            Point start;
            int colour;
        };
        for (const Fill f : {Fill{{320, 100}, 13}, Fill{{320, 300}, 13}, Fill{{180, 210}, 12},
                             Fill{{210, 190}, 6}, Fill{{400, 190}, 12}, Fill{{420, 210}, 6}})
            screen.flood_fill(f.start, f.colour, 15);
        screen.draw_line(Point{320, 233}, Point{320, 168});
        screen.flood_fill(Point{370, 210}, 12, 15);
        screen.draw_line(Point{320, 233}, Point{320, 168}, 12);
    }
};

TEST_F(ClosedRegions, EveryMaskFieldKeepsItsOwnFill) {
    draw_mask();
    struct Probe {
        Pixel at;
        int colour;
    };
    for (const Probe p : {
             Probe{{320, 100}, 13}, Probe{{320, 300}, 13},  // the two large fields
             Probe{{180, 210}, 12}, Probe{{210, 190}, 6},   // the openings on the left
             Probe{{400, 190}, 12}, Probe{{420, 210}, 6},   // and on the right
             Probe{{370, 210}, 12},                         // right half of the inner band
             Probe{{185, 185}, 13},                         // the left ring joins the upper field
             Probe{{455, 180}, 0},                          // the right ring piece stays unfilled
             Probe{{300, 210}, 8},                          // the band box of colour 8, left of the centre line
             Probe{{20, 20}, 0},  Probe{{320, 45}, 0},      // outside the mask
             Probe{{480, 200}, 0}, Probe{{320, 355}, 0},
         })
        EXPECT_EQ(screen.pixel(p.at), p.colour) << p.at.x << "," << p.at.y;
}

TEST_F(ClosedRegions, NoFillReachesBeyondTheOuterCircle) {
    draw_mask();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int dx = x - 320, dy = y - 200;
            if (dx * dx + dy * dy > 152 * 152) {
                ASSERT_EQ(screen.pixel(Pixel{x, y}), 0) << x << "," << y;
            }
        }
}

TEST_F(ClosedRegions, MirrorBlankFacesHoldTheirTiles) {
    screen.set_world_window(0, 430, 640, -50, WindowOrientation::y_down);
    screen.draw_circle(Point{320, 200}, 150, -1, std::nullopt, std::nullopt, 0.5f);
    screen.draw_circle(Point{320, 230}, 150, -1, 3.141f, std::nullopt, 0.5f);
    screen.draw_line(Point{169, 200}, Point{169, 230});
    screen.draw_line(Point{470, 200}, Point{470, 230});
    const std::string dark{0, 0, 0, static_cast<char>(170), 0, 0, 0, 85};
    const std::string light{85, 85, 85, 0, static_cast<char>(170), static_cast<char>(170), static_cast<char>(170), 0};
    screen.flood_fill_tile(Point{320, 200}, dark, 15);
    screen.flood_fill_tile(Point{320, 280}, light, 15);
    // Top face around pixel (319, 249): colour 8 where x + y is even.
    EXPECT_EQ(screen.pixel(Pixel{320, 250}), 8);
    EXPECT_EQ(screen.pixel(Pixel{321, 250}), 0);
    // Side band around pixel (319, 329): colour 7 where x + y is odd.
    EXPECT_EQ(screen.pixel(Pixel{320, 329}), 7);
    EXPECT_EQ(screen.pixel(Pixel{320, 330}), 0);
    // Nothing outside the blank.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x < 169 || x > 469 || y < 170 || y > 360) {
                ASSERT_EQ(screen.pixel(Pixel{x, y}), 0) << x << "," << y;
            }
}

}  // namespace
}  // namespace knifeedge
