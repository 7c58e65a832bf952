// knifeedge simulate on results files the program wrote itself (headless
// runs with --log): the Foucault figures give the readings back, a perfect
// sphere at its centre of curvature is one even grey in the PNG, the
// Couder mask comes in colour, the picture replaces an old file, and every
// bad value is one line and status 2 with nothing written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/session.h"
#include "temp_files.h"

namespace knifeedge::testing {
namespace {

using e2e::run_binary;

// The bytes of base64 text (RFC 4648, with its padding).
std::string base64_bytes(const std::string& text) {
    const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned bits = 0;
    int filled = 0;
    for (const char c : text) {
        if (c == '=') break;
        bits = bits << 6 | static_cast<unsigned>(digits.find(c));
        filled += 6;
        if (filled >= 8) {
            filled -= 8;
            bytes += static_cast<char>(bits >> filled & 0xff);
        }
    }
    return bytes;
}

mode_t umask_of_test() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// A 150 mm f/8 paraboloid, two sets at one sitting; a 200 mm f/5 sphere
// read as perfect.
constexpr const char* paraboloid_keys =
    "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n0\n0.15\n0.30\n0.46\n0.63\n100\n30\n0.16\n0.31\n0.45\n0.64\n100\n5";
constexpr const char* sphere_keys = "\n200\n1000\n4\n0\n25\n50\n75\n100\n0\n0\n0\n0\n100\n5";
// The same paraboloid read as its theory, (r_m^2 - r_1^2) / 2R, to 0.1 um.
constexpr const char* perfect_paraboloid_keys =
    "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n0\n0.2262\n0.4564\n0.7188\n0.9917\n100\n5";

class SimulateCommand : public TempFolderTest {
protected:
    std::string logged(const std::string& keys, const std::string& name) {
        write_file(root_ / (name + ".keys"), keys);
        std::string out, err;
        EXPECT_EQ(run_binary({"--headless", "--no-session", "--keys", (root_ / (name + ".keys")).string(), "--log",
                              (root_ / (name + ".csv")).string()},
                             root_, out, err),
                  0)
            << err;
        return (root_ / (name + ".csv")).string();
    }
    int simulate(const std::vector<std::string>& args, std::string& out, std::string& err) {
        std::vector<std::string> all = {"simulate"};
        all.insert(all.end(), args.begin(), args.end());
        return run_binary(all, root_, out, err);
    }
};

TEST_F(SimulateCommand, HelpTellsTheViews) {
    std::string out, err;
    // Also beside a wrong option.
    ASSERT_EQ(simulate({"--frob", "--help"}, out, err), 0) << err;
    for (const char* needle : {"--foucault D[:K]", "--ronchi LPI:D", "--star DEFOCUS", "--psf", "--mtf", "--sitting N",
                               "--json", "-o FILE.png"})
        EXPECT_NE(out.find(needle), std::string::npos) << needle;
    ASSERT_EQ(run_binary({"--help"}, root_, out, err), 0);
    EXPECT_NE(out.find("knifeedge simulate"), std::string::npos);
}

// Each zone's null, where its normal meets the axis, is its reading but for
// the readings' arbitrary zero: every difference the same within 0.005 mm.
TEST_F(SimulateCommand, FoucaultFiguresGiveTheReadingsBack) {
    const std::string csv = logged(paraboloid_keys, "mirror");
    for (const std::vector<std::string>& which :
         {std::vector<std::string>{"--test", "1"}, std::vector<std::string>{}, std::vector<std::string>{"--sitting", "1"}}) {
        std::vector<std::string> args = which;
        for (const char* a : {"--json", "--foucault", "0.3", csv.c_str()}) args.push_back(a);
        std::string out, err;
        ASSERT_EQ(simulate(args, out, err), 0) << err;
        const nlohmann::json f = nlohmann::json::parse(out);
        EXPECT_EQ(f["view"], "foucault");
        EXPECT_EQ(f["mirror"]["radius_of_curvature_mm"], 2400.0);
        ASSERT_EQ(f["zones"].size(), 5u);
        const double first = f["zones"][0]["null_offset_mm"].get<double>() - f["zones"][0]["reading_mm"].get<double>();
        for (const auto& z : f["zones"])
            EXPECT_NEAR(z["null_offset_mm"].get<double>() - z["reading_mm"].get<double>(), first, 0.005) << z.dump();
        // The knife at zone 3's null nulls its mean radius.
        std::vector<std::string> again = which;
        const std::string at = std::to_string(f["zones"][2]["null_offset_mm"].get<double>());
        for (const char* a : {"--json", "--foucault", at.c_str(), csv.c_str()}) again.push_back(a);
        ASSERT_EQ(simulate(again, out, err), 0) << err;
        bool found = false;
        const nlohmann::json nulled = nlohmann::json::parse(out)["nulled_radii_mm"];
        for (const auto& r : nulled) found |= std::fabs(r.get<double>() - 49) < 0.1;
        EXPECT_TRUE(found) << out;
    }
    std::string out, err;
    ASSERT_EQ(simulate({"--test", "2", "--json", "--foucault", "0.3", csv}, out, err), 0) << err;
    EXPECT_EQ(nlohmann::json::parse(out)["zones"][1]["reading_mm"], 0.16);
    EXPECT_EQ(nlohmann::json::parse(out)["of"], "test 2");
}

TEST_F(SimulateCommand, PerfectSphereAtItsCentreIsEvenGreyAndTheMaskIsRed) {
    const std::string csv = logged(sphere_keys, "sphere");
    const std::string png = (root_ / "sphere.png").string();
    write_file(png, "old");
    std::string out, err;
    ASSERT_EQ(simulate({"--foucault", "0", "-o", png, "--size", "101", csv}, out, err), 0) << err;
    const auto picture = e2e::read_png(png);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 101);
    ASSERT_EQ(picture->height, 101);
    int on = 0;
    for (int y = 0; y < 101; ++y) {
        for (int x = 0; x < 101; ++x) {
            const double r = std::hypot(x - 50.0, y - 50.0);
            const auto c = picture->at(x, y);
            if (r < 49) {
                ++on;
                EXPECT_NEAR(c[0], 128, 1) << x << "," << y;
            } else if (r > 51) {
                EXPECT_EQ(c[0], 0) << x << "," << y;
            }
        }
    }
    EXPECT_GT(on, 7000);
    // Made by the umask like any file the user names.
    struct stat st{};
    ASSERT_EQ(stat(png.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~umask_of_test());

    ASSERT_EQ(simulate({"--foucault", "0", "--mask", "-o", png, "--size", "101", csv}, out, err), 0) << err;
    const auto masked = e2e::read_png(png);
    ASSERT_TRUE(masked);
    int red = 0;
    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 101; ++x)
            if (masked->at(x, y) == e2e::Rgb8{255, 48, 48}) ++red;
    EXPECT_GT(red, 100);
    // No red above or below the centre: the openings lie along the cut.
    for (int y = 0; y < 20; ++y) EXPECT_NE(masked->at(50, y), (e2e::Rgb8{255, 48, 48})) << y;
}

TEST_F(SimulateCommand, RonchiCountsThePeriodsAcrossTheMirror) {
    const std::string csv = logged(sphere_keys, "sphere");
    std::string out, err;
    ASSERT_EQ(simulate({"--json", "--ronchi", "100:10", csv}, out, err), 0) << err;
    // D nu 2d / R for the sphere: 200 x 100/25.4 x 20 / 2000.
    EXPECT_NEAR(nlohmann::json::parse(out)["bands_across"].get<double>(), 200 * 100 / 25.4 * 20 / 2000, 0.5);
    ASSERT_EQ(simulate({"--json", "--ronchi", "4/mm:-10", csv}, out, err), 0) << err;
    EXPECT_NEAR(nlohmann::json::parse(out)["bands_across"].get<double>(), 200 * 4.0 * 20 / 2000, 0.5);
    const std::string png = (root_ / "ronchi.png").string();
    ASSERT_EQ(simulate({"--json", "--ronchi", "100:10", "-o", png, "--size", "64", csv}, out, err), 0) << err;
    EXPECT_TRUE(e2e::read_png(png));
    EXPECT_EQ(nlohmann::json::parse(out)["view"], "ronchi");
}

// A perfect mirror's star: Strehl 1, the encircled energy of the Airy
// pattern at its first three dark rings, the MTF of the round pupil.
TEST_F(SimulateCommand, StarOfAPerfectParaboloidIsTheAiryPattern) {
    const std::string csv = logged(perfect_paraboloid_keys, "perfect");
    std::string out, err;
    ASSERT_EQ(simulate({"--json", "--psf", csv}, out, err), 0) << err;
    const nlohmann::json f = nlohmann::json::parse(out);
    EXPECT_NEAR(f["strehl"].get<double>(), 1, 0.005) << out;
    const double airy[3] = {0.838, 0.910, 0.938};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(f["encircled_energy"]["mirror"][i].get<double>(), airy[i], 0.005) << i;
        const double nu = f["mtf"]["nu_over_cutoff"][i].get<double>();
        const double closed = 2 / std::acos(-1.0) * (std::acos(nu) - nu * std::sqrt(1 - nu * nu));
        EXPECT_NEAR(f["mtf"]["mirror"][i].get<double>(), closed, 0.01) << i;
    }
    // Focuser travel and waves P-V: delta / (8 N^2 lambda), N = 8.
    ASSERT_EQ(simulate({"--json", "--star", "1mm", csv}, out, err), 0) << err;
    EXPECT_NEAR(nlohmann::json::parse(out)["defocus_waves"].get<double>(), 1 / (8 * 64 / 1785.714), 0.01);
    for (const std::vector<std::string>& view : {std::vector<std::string>{"--star", "3"}, std::vector<std::string>{"--psf"},
                                                 std::vector<std::string>{"--mtf"}}) {
        const std::string png = (root_ / "star.png").string();
        std::vector<std::string> args = view;
        for (const std::string& a : {std::string("--obstruction"), std::string("30"), std::string("-o"), png,
                                     std::string("--size"), std::string("128"), csv})
            args.push_back(a);
        ASSERT_EQ(simulate(args, out, err), 0) << view[0] << err;
        const auto picture = e2e::read_png(png);
        ASSERT_TRUE(picture) << view[0];
        EXPECT_EQ(picture->width, 128) << view[0];
    }
}

// The report's page ends each mirror with what the tester and the sky
// show of its latest sitting: one Foucault shadow a zone, a Ronchigram
// either side, the star and the MTF; each picture inline with its text
// alternative and caption, the page still without a script or a request.
TEST_F(SimulateCommand, TheReportShowsTheTesterAndTheStar) {
    const std::string csv = logged(paraboloid_keys, "mirror");
    std::string out, err;
    ASSERT_EQ(run_binary({"report", "-o", (root_ / "report.html").string(), csv}, root_, out, err), 0) << err;
    const std::string html = contents(root_ / "report.html");
    const auto count = [&](const std::string& needle) {
        int n = 0;
        for (std::size_t at = html.find(needle); at != std::string::npos; at = html.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("alt=\"Foucault shadow with the knife at zone "), 5);
    EXPECT_EQ(count("alt=\"Ronchigram of 100 lines per inch "), 2);
    EXPECT_EQ(count("<figure class=\"tester\">"), 5 + 2 + 2);
    EXPECT_EQ(count("<figcaption>"), count("<figure class=\"tester\">"));
    EXPECT_EQ(count("src=\"data:image/png;base64,iVBORw0KGgo"), 9);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src=\"http"), std::string::npos);
    EXPECT_EQ(html.find("url(http"), std::string::npos);

    // Each picture is a PNG that libpng reads at the size its element
    // states; the star and the MTF are, pixel for pixel, the pictures that
    // `simulate -o` writes through libpng for the same sitting and views.
    std::vector<e2e::Png> pictures;
    for (std::size_t at = html.find("<img "); at != std::string::npos; at = html.find("<img ", at + 1)) {
        const std::string img = html.substr(at, html.find('>', at) - at);
        const auto number = [&](const std::string& name) {
            const std::size_t from = img.find(name + "=\"") + name.size() + 2;
            return std::stoi(img.substr(from, img.find('"', from) - from));
        };
        const std::size_t from = img.find("base64,") + 7;
        const std::filesystem::path file = root_ / ("picture-" + std::to_string(pictures.size()) + ".png");
        write_file(file, base64_bytes(img.substr(from, img.find('"', from) - from)));
        std::string error;
        const auto png = e2e::read_png(file.string(), &error);
        ASSERT_TRUE(png) << error;
        EXPECT_EQ(png->width, number("width"));
        EXPECT_EQ(png->height, number("height"));
        pictures.push_back(*png);
    }
    ASSERT_EQ(pictures.size(), 9u);
    const std::vector<std::vector<std::string>> views = {{"--star", "4"}, {"--mtf"}};
    for (std::size_t v = 0; v < views.size(); ++v) {
        const std::string png = (root_ / ("simulated-" + std::to_string(v) + ".png")).string();
        std::vector<std::string> args = {"--sitting", "1"};
        args.insert(args.end(), views[v].begin(), views[v].end());
        for (const char* a : {"--size", "320", "-o"}) args.push_back(a);
        args.push_back(png);
        args.push_back(csv);
        ASSERT_EQ(simulate(args, out, err), 0) << err;
        const auto simulated = e2e::read_png(png);
        ASSERT_TRUE(simulated);
        EXPECT_TRUE(simulated->rgb == pictures[7 + v].rgb) << views[v][0];
    }
}

TEST_F(SimulateCommand, BadValuesCostOneLineAndStatusTwo) {
    const std::string csv = logged(paraboloid_keys, "mirror");
    const std::string png = (root_ / "none.png").string();
    std::filesystem::create_directory(root_ / "folder.png");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--foucault", "130", csv}, "past the mirror's range"},
        {{"--foucault", "0.3:40", csv}, "past the light"},
        {{"--foucault", "0.3", "--size", "20000", csv}, "256 MiB"},
        {{"--test", "9", "--foucault", "0.3", csv}, "no test 9"},
        {{"--sitting", "4", "--foucault", "0.3", csv}, "no sitting 4"},
        {{"--frob", "--foucault", "0.3", csv}, "unknown option --frob"},
        {{"--ronchi", "100", csv}, "--ronchi takes LPI:D"},
        {{"--ronchi", "0:5", csv}, "--ronchi takes LPI:D"},
        {{"--foucault", "x", csv}, "--foucault takes D[:K]"},
        {{"--foucault", "0.3", "--ronchi", "100:5", csv}, "one view at a time"},
        {{"--foucault", "0.3", csv, csv}, "one results file"},
        {{csv}, "no view"},
        {{"--foucault", "0.3"}, "no results file"},
        {{"--psf", "--mask", csv}, "--mask goes with"},
        {{"--foucault", "0.3", "--obstruction", "30", csv}, "--obstruction and --against-target go with"},
        {{"--test", "1", "--sitting", "1", "--foucault", "0.3", csv}, "do not go together"},
        {{"--star", "5000", csv}, "MiB"},
        {{"--model", "diffraction", "--foucault", "0.3", "--size", "4000", csv}, "the diffraction grid"},
        {{"--psf", "--obstruction", "150", csv}, "not smaller than the mirror"},
        {{"--star", "2xm", csv}, "--star takes the defocus"},
        {{"--test", "0", "--foucault", "0.3", csv}, "--test takes a whole number"},
        {{"--source", "laser", "--foucault", "0.3", csv}, "--source takes slit or pinhole"},
        {{"--foucault", "0.3", (root_ / "missing.csv").string()}, "missing.csv"},
        {{"--foucault", "0.3", (root_ / "mirror.keys").string()}, "mirror.keys:1"},
        {{"--foucault", "0.3", "-o", (root_ / "folder.png").string(), csv}, "not a regular file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args.back() == csv && std::find(args.begin(), args.end(), "-o") == args.end()) {
            args.insert(args.end() - 1, "-o");
            args.insert(args.end() - 1, png);
        }
        std::string out, err;
        EXPECT_EQ(simulate(args, out, err), 2) << c.says << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.says;
    }
}

}  // namespace
}  // namespace knifeedge::testing
