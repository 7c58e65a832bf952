// The result screens in whole sessions of the headless binary: the menu,
// the table and the curve of typed mirrors, and the way back from the curve
// to the magnification prompt.
#include "e2e/session.h"

#include <gtest/gtest.h>

namespace knifeedge::e2e {
namespace {

// Title key, D = 200, F = 1000, two zones, paraboloid, radii 50 and 100,
// readings 0 and 1, magnification as given.
std::string two_zone_keys(std::string_view magnification) {
    return "x200\n1000\n2\n-1\n50\n100\n0\n1\n" + std::string(magnification) + "\n";
}

std::vector<Tone> rising_tones() {
    std::vector<Tone> tones;
    for (int pass = 0; pass < 2; ++pass)
        for (float f : {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f}) tones.push_back({f, 1});
    return tones;
}

constexpr Rgb8 light_grey{170, 170, 170};  // attribute 7

TEST(ResultSessions, TwoZoneMirrorThroughMenuTableAndCurve) {
    const auto s = run_session(two_zone_keys("1") + "<shot>1<shot>x<shot>2<shot>x<shot>\n<shot>5");
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 7u) << s.report();
    const Dump& menu = s.dumps[0];
    const Dump& table = s.dumps[1];
    const Dump& curve = s.dumps[3];
    const Dump& prompt = s.dumps[4];

    EXPECT_TRUE(row_contains(menu, 3, "Hauptmenu"));
    EXPECT_EQ(menu.cells(21, 14, 26), "        SpiegelDurchmesser");
    EXPECT_EQ(menu.cells(21, 47, 5), "  200") << menu.grid();
    EXPECT_EQ(menu.cells(22, 47, 5), " 1000");
    EXPECT_EQ(menu.cells(23, 47, 5), " 2000");
    EXPECT_EQ(menu.cells(24, 47, 5), "  f/5");
    EXPECT_EQ(menu.cells(25, 47, 5), "   -1");
    EXPECT_EQ(menu.cells(26, 47, 5), "    2");

    EXPECT_EQ(table.cells(4, 8, 62), " 50.000     25.000     50.000      0.156      0.000      0.000") << table.grid();
    EXPECT_EQ(table.cells(5, 8, 62), "100.000     75.000     50.000      1.406      1.250      1.000");
    EXPECT_EQ(table.cells(18, 8, 62), "  0.000     -0.188     -0.188      0.011     -0.002     -0.105");
    EXPECT_EQ(table.cells(19, 8, 62), "  0.250     -0.188      0.062      0.033      0.002      0.105");
    for (int r = 6; r <= 13; ++r) EXPECT_EQ(table.cells(r, 5, 70), std::string(70, ' ')) << "row " << r;
    EXPECT_EQ(s.dumps[2].text, menu.text) << "the menu comes back unchanged";

    EXPECT_EQ(curve.cells(3, 5, 12), "D = mm. 200 ") << curve.grid();
    EXPECT_EQ(curve.cells(5, 5, 5), "(F/5)");
    EXPECT_EQ(curve.cells(2, 39, 2), "50");
    EXPECT_EQ(curve.cells(2, 78, 3), "100");
    EXPECT_EQ(curve.cells(28, 38, 7), "/ 9.56 ");
    EXPECT_EQ(curve.cells(28, 69, 8), "/ 4.78 )");
    EXPECT_EQ(s.tones, rising_tones());
    // The zone lines at world x 127 and 255: pixel columns 318 and 639.
    std::string error;
    const auto png = read_png(curve.png_path, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->at(318, 84), light_grey);
    EXPECT_EQ(png->at(639, 84), light_grey);
    EXPECT_EQ(png->at(317, 84), (Rgb8{0, 0, 0}));

    // After the key the magnification is asked on row 28 under the graph.
    EXPECT_TRUE(row_is(prompt, 28, " Maßstab Vergr. Y = "));
    EXPECT_EQ(prompt.cells(2, 39, 2), "50");
    EXPECT_EQ(prompt.cells(3, 5, 12), "D = mm. 200 ");
    // Enter keeps the magnification: the menu shows the same data again.
    EXPECT_EQ(s.dumps[5].text, menu.text);
}

TEST(ResultSessions, MenuPanelShowsTheFocalRatioRoundedToOneDecimal) {
    struct Case {
        std::string_view keys;
        const char* ratio;
        const char* radius_of_curvature;
    };
    const Case cases[] = {
        {"x200\n1200\n2\n-1\n50\n100\n0\n1\n1\n<shot>5", "  f/6", " 2400"},
        {"x150\n1000\n2\n-1\n50\n75\n0\n1\n1\n<shot>5", "f/6.7", " 2000"},
    };
    for (const Case& c : cases) {
        const auto s = run_session(c.keys);
        EXPECT_EQ(s.exit_status, 0) << s.report();
        ASSERT_FALSE(s.dumps.empty()) << s.report();
        EXPECT_EQ(s.dumps[0].cells(24, 47, 5), c.ratio) << s.dumps[0].grid();
        EXPECT_EQ(s.dumps[0].cells(24, 52, 15), std::string(15, ' '));
        EXPECT_EQ(s.dumps[0].cells(23, 47, 5), c.radius_of_curvature);
    }
}

TEST(ResultSessions, NegativeMagnificationShowsAbsoluteDenominators) {
    const auto s = run_session(two_zone_keys("-1") + "2<shot>x\n5");
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_FALSE(s.dumps.empty()) << s.report();
    EXPECT_EQ(s.dumps[0].cells(6, 5, 5), "Y =-1") << s.dumps[0].grid();
    EXPECT_EQ(s.dumps[0].cells(28, 38, 7), "/ 9.56 ");
    // -9.56 as a single lies just below -9.56, so floor(-956.00004 / 2) is
    // -479: the wavefront is cut before the sign goes.
    EXPECT_EQ(s.dumps[0].cells(28, 69, 8), "/ 4.79 )");
    EXPECT_EQ(s.tones, rising_tones());
}

TEST(ResultSessions, FlatProfileShowsZeroDenominators) {
    // Readings equal to the theoretical ones, 0 and 1.25.
    const auto s = run_session("x200\n1000\n2\n-1\n50\n100\n0\n1.25\n1\n2<shot>x\n5");
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_FALSE(s.dumps.empty()) << s.report();
    EXPECT_EQ(s.dumps[0].cells(28, 38, 4), "/ 0 ") << s.dumps[0].grid();
    EXPECT_EQ(s.dumps[0].cells(28, 42, 7), "      (");
    EXPECT_EQ(s.dumps[0].cells(28, 69, 5), "/ 0 )");
}

TEST(ResultSessions, RadiiAtTheLimitsFinishTheCurve) {
    const auto s = run_session("x200\n1000\n4\n-1\n0.001\n100\n1e30\n-1e30\n0\n0\n0\n0\n1\n2<shot>x<shot>\n5");
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 3u) << s.report();
    EXPECT_TRUE(row_is(s.dumps[1], 28, " Maßstab Vergr. Y = "));
    EXPECT_TRUE(s.stderr_text.empty()) << s.stderr_text;
}

}  // namespace
}  // namespace knifeedge::e2e
