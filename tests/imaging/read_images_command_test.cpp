// knifeedge read-images on pictures a phone might have taken: fifteen
// simulated JPEG files of a 150 mm f/8 paraboloid read into readings close
// to the mirror's own, their key lines reduced by a headless session that
// the report then shows; each kind of bad input refused in one line that
// names the file, with status 2 and nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/session.h"
#include "imaging/phone_camera.h"
#include "imaging/shadowgram_model.h"
#include "temp_files.h"

namespace knifeedge::testing {
namespace {

using e2e::run_binary;
using imaging::test::grey_jpeg;

void write_bytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A JPEG of one grey, compressed a row at a time in little memory.
std::vector<unsigned char> uniform_jpeg(int width, int height, std::uint8_t grey) {
    return grey_jpeg(width, height, 75, [&](int, std::vector<unsigned char>& row) { std::fill(row.begin(), row.end(), grey); });
}

class ReadImages : public TempFolderTest {
protected:
    // The guide's mirror: 150 mm, focal length 1200 mm, zones to 29, 43, 55,
    // 66 and 75 mm.
    imaging::test::Mirror mirror{150, 1200, -1, 5, 0, 0.02, {29, 43, 55, 66, 75}};
    std::vector<double> truth;  // each zone's own reading, mm on the micrometer
    std::vector<std::string> files;
    double start_mm = 0, step_mm = 0;

    void SetUp() override {
        TempFolderTest::SetUp();
        std::vector<double> nulls;
        for (int k = 1; k <= 5; ++k) nulls.push_back(imaging::test::zone_null(mirror, k, -1, 4));
        step_mm = (nulls.back() - nulls.front()) / 10;
        const double outer = 70;
        mirror.slit_mm = std::abs((mirror.ray_at_knife(outer, 0.01) - mirror.ray_at_knife(outer, -0.01)) / 0.02) * 6 * step_mm;
        truth.clear();
        for (int k = 1; k <= 5; ++k) truth.push_back(imaging::test::zone_null(mirror, k, -1, 4) + 5);
        start_mm = nulls.front() - 2 * step_mm;
        imaging::test::Camera camera;
        camera.width_px = 520;
        camera.height_px = 480;
        camera.radius_px = 170;
        camera.centre_x_px = 290;
        camera.centre_y_px = 230;
        camera.cut_angle_rad = 5 * std::numbers::pi / 180;
        const auto specks = imaging::test::dust_specks(camera.width_px, camera.height_px, 20, 5);
        for (int i = 0; i < 15; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "shot%02d.jpg", i);
            const double d = start_mm + i * step_mm;
            write_bytes(root_ / name, imaging::test::phone_jpeg(imaging::test::render(mirror, camera, d), specks, 40 + i));
            files.push_back((root_ / name).string());
        }
        // The flat picture: the knife withdrawn, every point lit whole (a
        // slit so wide that each ray passes half of it, at twice the light).
        imaging::test::Mirror open = mirror;
        open.slit_mm = 1e9;
        imaging::test::Camera lit = camera;
        lit.lit = 2 * camera.lit;
        write_bytes(root_ / "flat.jpg", imaging::test::phone_jpeg(imaging::test::render(open, lit, 0), specks, 39));
        // The same cropped otherwise, as a photo opened later may be.
        lit.width_px -= 24;
        lit.centre_x_px -= 16;
        lit.height_px -= 10;
        write_bytes(root_ / "flat-cropped.jpg", imaging::test::phone_jpeg(imaging::test::render(open, lit, 0), {}, 38));
        // The micrometer reads 5 mm at the paraxial centre of curvature.
        start_mm += 5;
    }

    std::vector<std::string> command(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"read-images", "--knife", std::to_string(start_mm) + ":" + std::to_string(step_mm),
                                         "--zones", "29,43,55,66,75", "--diameter", "150"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), files.begin(), files.end());
        return args;
    }
};

TEST_F(ReadImages, PhonePicturesGiveReadingsThatASessionReducesAndTheReportShows) {
    std::string out, err;
    ASSERT_EQ(run_binary(command({"--json", "--keys", (root_ / "readings.keys").string(), "-o",
                                  (root_ / "overview.png").string()}),
                         root_, out, err),
              0)
        << err;
    const auto json = nlohmann::json::parse(out);
    ASSERT_EQ(json["zones"].size(), 5u);
    EXPECT_NEAR(json["knife_angle_deg"].get<double>(), 5, 1);
    for (int k = 0; k < 5; ++k) {
        const auto& zone = json["zones"][static_cast<std::size_t>(k)];
        ASSERT_TRUE(zone["reading_mm"].is_number()) << zone.dump();
        EXPECT_NEAR(zone["reading_mm"].get<double>(), truth[static_cast<std::size_t>(k)], 0.01) << "zone " << k + 1;
        EXPECT_EQ(zone["balance"].size(), 15u);
    }
    EXPECT_TRUE(std::filesystem::file_size(root_ / "overview.png") > 1000);

    // The key lines are the readings as the prompts take them, one a zone.
    std::istringstream lines(contents(root_ / "readings.keys"));
    std::string line;
    std::string readings;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_NEAR(std::stod(line), truth[static_cast<std::size_t>(count)], 0.01) << line;
        readings += line + "\n";
        ++count;
    }
    EXPECT_EQ(count, 5);
    // A session of the mirror's data and those lines reduces as a typed one.
    write_file(root_ / "session.keys", "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n" + readings + "100\n2k50\n5");
    ASSERT_EQ(run_binary({"--headless", "--keys", (root_ / "session.keys").string(), "--log", (root_ / "results.csv").string()},
                         root_, out, err),
              0)
        << err;
    const std::string csv = contents(root_ / "results.csv");
    for (std::istringstream r(readings); std::getline(r, line);)
        EXPECT_NE(csv.find(std::to_string(std::stod(line)).substr(0, line.size())), std::string::npos) << line << "\n" << csv;
    ASSERT_EQ(run_binary({"report", (root_ / "results.csv").string()}, root_, out, err), 0) << err;
    EXPECT_NE(out.find("150"), std::string::npos) << out;

    // --mirror takes the diameter and zones from that results file.
    std::vector<std::string> args = {"read-images", "--knife", std::to_string(start_mm) + ":" + std::to_string(step_mm),
                                     "--mirror", (root_ / "results.csv").string()};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(run_binary(args, root_, out, err), 0) << err;
    EXPECT_NE(out.find("zone 5 (66.0-75.0 mm)"), std::string::npos) << out;
}

// The flat picture, from --flat or from the series file, sets the gains;
// the readings stay the zones' own.
TEST_F(ReadImages, AFlatPictureFromTheOptionOrTheSeriesFileGivesTheSameReadings) {
    std::string out, err;
    ASSERT_EQ(run_binary(command({"--json", "--flat", (root_ / "flat.jpg").string()}), root_, out, err), 0) << err;
    const auto json = nlohmann::json::parse(out);
    EXPECT_EQ(json["flat"], (root_ / "flat.jpg").string());
    ASSERT_EQ(json["pictures"].size(), 15u);
    std::string rows = "file,knife_mm\nflat.jpg,flat\n";
    for (std::size_t k = 0; k < 5; ++k) {
        const auto& zone = json["zones"][k];
        ASSERT_TRUE(zone["reading_mm"].is_number()) << zone.dump();
        EXPECT_NEAR(zone["reading_mm"].get<double>(), truth[k], 0.01) << "zone " << k + 1;
    }
    // A flat picture of another crop gives each opening's gain from its own
    // disc.
    ASSERT_EQ(run_binary(command({"--json", "--flat", (root_ / "flat-cropped.jpg").string()}), root_, out, err), 0) << err;
    const auto cropped = nlohmann::json::parse(out);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(cropped["zones"][k]["reading_mm"].get<double>(), truth[k], 0.01) << "zone " << k + 1;
    for (std::size_t i = 0; i < files.size(); ++i)
        rows += std::filesystem::path(files[i]).filename().string() + "," + std::to_string(start_mm + static_cast<double>(i) * step_mm) + "\n";
    write_file(root_ / "series.csv", rows);
    ASSERT_EQ(run_binary({"read-images", "--series", (root_ / "series.csv").string(), "--zones", "29,43,55,66,75",
                          "--diameter", "150", "--json"},
                         root_, out, err),
              0)
        << err;
    const auto listed = nlohmann::json::parse(out);
    EXPECT_EQ(listed["flat"], (root_ / "flat.jpg").string());
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(listed["zones"][k]["reading_mm"].get<double>(), json["zones"][k]["reading_mm"].get<double>(), 1e-5)
            << "zone " << k + 1;
}

TEST_F(ReadImages, BadInputIsNamedInOneLineAndNothingIsWritten) {
    write_file(root_ / "notes.jpg", "these are my notes, not a picture\n");
    const std::string whole = contents(files[3]);
    write_file(root_ / "cut.jpg", whole.substr(0, whole.size() / 2));
    // A grey frame without a mirror in it.
    write_bytes(root_ / "grey.jpg", imaging::test::jpeg_bytes(std::vector<std::uint8_t>(400 * 300, 90), 400, 300, 75));
    write_file(root_ / "series.csv", "file,knife_mm\nshot00.jpg,1.0\nshot01.jpg,1.1mm\nshot02.jpg,1.2\n");
    write_file(root_ / "short.csv", "shot00.jpg,1.0\nshot01.jpg,1.1\n");
    write_file(root_ / "flat.csv", "shot00.jpg,1.0\nshot01.jpg,1.1\nshot02.jpg,1.2\nflat.jpg,flat\n");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string names;
    };
    auto with = [&](std::size_t index, const std::string& replacement) {
        std::vector<std::string> args = command({"--keys", (root_ / "out.keys").string()});
        args[args.size() - 15 + index] = (root_ / replacement).string();
        return args;
    };
    const std::vector<Case> cases = {
        {"not a picture", with(2, "notes.jpg"), "notes.jpg: not a JPEG or PNG picture"},
        {"a cut JPEG", with(3, "cut.jpg"), "cut.jpg: not a readable JPEG"},
        {"no disc", with(4, "grey.jpg"), "grey.jpg: no disc found"},
        {"a position that is no number",
         {"read-images", "--series", (root_ / "series.csv").string(), "--zones", "29,43,55,66,75", "--diameter", "150",
          "--keys", (root_ / "out.keys").string()},
         "series.csv:3: the knife position \"1.1mm\" is not a number"},
        {"two pictures",
         {"read-images", "--series", (root_ / "short.csv").string(), "--zones", "29,43,55,66,75", "--diameter", "150",
          "--keys", (root_ / "out.keys").string()},
         "at least three pictures"},
        {"a flat picture without a disc", command({"--keys", (root_ / "out.keys").string(), "--flat", (root_ / "grey.jpg").string()}),
         "grey.jpg: the flat picture: no disc found"},
        {"a flat picture with the knife in the beam", command({"--keys", (root_ / "out.keys").string(), "--flat", files[0]}),
         "shot00.jpg: the flat picture: zone"},
        {"a flat picture twice",
         {"read-images", "--series", (root_ / "flat.csv").string(), "--flat", (root_ / "flat.jpg").string(), "--zones",
          "29,43,55,66,75", "--diameter", "150", "--keys", (root_ / "out.keys").string()},
         "--flat is given and the series file"},
        {"a knife that is no number",
         {"read-images", "--knife", "0:x", "--zones", "29", "--diameter", "150", files[0], files[1], files[2]},
         "--knife takes START:STEP"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(run_binary(c.args, root_, out, err), 2) << c.what << "\n" << err;
        EXPECT_NE(err.find(c.names), std::string::npos) << c.what << "\n" << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.what << "\n" << err;
        EXPECT_FALSE(std::filesystem::exists(root_ / "out.keys")) << c.what;
    }
}

TEST_F(ReadImages, AHundredMegapixelPictureIsDecodedScaledInBoundedMemory) {
    // 10,000 x 10,000 px of grey: decoded at an eighth, then found to hold
    // no disc.
    const int side = 10000;
    // Written a row at a time: the child started from this process counts
    // this process's peak as its own until it runs the program.
    write_bytes(root_ / "huge.jpg", uniform_jpeg(side, side, 120));
    std::vector<std::string> args = command({});
    args[args.size() - 8] = (root_ / "huge.jpg").string();
    std::string out, err;
    rusage usage{};
    EXPECT_EQ(run_binary(args, root_, out, err, std::chrono::seconds(120), &usage), 2) << err;
    EXPECT_NE(err.find("huge.jpg: no disc found"), std::string::npos) << err;
    // The whole picture would take 100 MB as grey bytes alone.  The
    // sanitizers' own memory would hide the program's.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(usage.ru_maxrss, 80 * 1024) << "kB";
#endif
}

}  // namespace
}  // namespace knifeedge::testing
