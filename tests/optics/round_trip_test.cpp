// The round trip: every test of the guide's sessions and of the report's,
// logged by the headless program and read back, made into its surface; on
// that surface the geometric tester finds the knife position at which each
// zone's two openings are equally bright, and it must be the reading that
// was typed, within 0.005 mm.  Readings have an arbitrary zero (the
// reduction takes away a constant shift, its correction), so the simulated
// readings are shifted by their mean difference from the typed ones,
// weighted as the reduction weights the zones (kn x zone width).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/results_reader.h"
#include "e2e/session.h"
#include "optics/couder_mask.h"
#include "temp_files.h"

namespace knifeedge::optics {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> session_keys() {
    const fs::path repo = fs::path(KNIFEEDGE_TEST_DATA).parent_path();
    std::vector<fs::path> keys;
    for (const char* folder : {"docs/sessions", "docs/report"})
        for (const auto& entry : fs::directory_iterator(repo / folder))
            if (entry.path().extension() == ".keys") keys.push_back(entry.path());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The tests a headless run of the key file logs.
std::vector<analysis::TestRecord> logged_tests(const fs::path& keys, const fs::path& folder) {
    const fs::path csv = folder / (keys.stem().string() + ".csv");
    std::string out, err;
    // The guide's sessions that stop at a screen end with the keys run out.
    const int status =
        e2e::run_binary({"--headless", "--no-session", "--keys", keys.string(), "--log", csv.string()}, folder, out, err);
    EXPECT_TRUE(status == 0 || status == 3) << keys << err;
    std::vector<analysis::TestRecord> tests;
    if (!fs::exists(csv)) return tests;
    analysis::ReadError error;
    EXPECT_TRUE(analysis::read_results(testing::contents(csv), csv.string(), tests, error)) << error.why;
    return tests;
}

struct Differences {
    double largest_mm = 0;
    std::string where;
};

// Simulated readings less the typed ones, after the weighted shift.
void compare(const Run& run, const std::vector<double>& simulated_mm, const std::string& name, Differences& d) {
    double shift = 0, weight = 0;
    for (std::size_t z = 1; z <= simulated_mm.size(); ++z) {
        const double w = static_cast<double>(run.zones.kn[z]) * run.zones.zone_width[z];
        shift += w * (simulated_mm[z - 1] - run.zones.reading[z]);
        weight += w;
    }
    shift /= weight;
    for (std::size_t z = 1; z <= simulated_mm.size(); ++z) {
        const double diff = std::fabs(simulated_mm[z - 1] - shift - run.zones.reading[z]);
        if (diff > d.largest_mm) {
            d.largest_mm = diff;
            d.where = name + " zone " + std::to_string(z);
        }
    }
}

TEST(RoundTrip, EveryTestOfTheGuideAndTheReportGivesItsReadingsBack) {
    testing::TempFolder folder;
    Differences at_mean_radius, whole_openings;
    int tests = 0;
    for (const fs::path& keys : session_keys()) {
        for (const analysis::TestRecord& record : logged_tests(keys, folder.path())) {
            const knifeedge::Run& run = record.run;
            const Surface mirror(run);
            const CouderMask mask = couder_mask(run);
            const std::string name = keys.filename().string() + " test " + std::to_string(record.test);
            // The knife balances the zone's two openings where the rays over
            // them come back onto the axis: narrow openings at the zone's
            // mean radius, as the reduction takes the zone.
            std::vector<double> narrow, whole;
            const Tester tester{0, 0.02, SourceShape::slit};
            for (const ZoneOpenings& zone : mask.zones) {
                ZoneOpenings slot = zone;
                slot.inner_mm = zone.mean_mm - 0.05;
                slot.outer_mm = zone.mean_mm + 0.05;
                const double foot = null_offset_mm(mirror, zone.mean_mm);
                const double balanced =
                    balanced_offset_mm(mirror, tester, {0}, slot, mask.half_angle_rad, foot - 0.5, foot + 0.5);
                EXPECT_NEAR(balanced, foot, 1e-4) << name << " zone " << zone.zone;
                narrow.push_back(balanced);
                const double lo = null_offset_mm(mirror, std::max(zone.inner_mm, 1e-3)) - 1;
                const double hi = null_offset_mm(mirror, zone.outer_mm) + 1;
                whole.push_back(balanced_offset_mm(mirror, tester, {0}, zone, mask.half_angle_rad, std::min(lo, hi),
                                                   std::max(lo, hi)));
            }
            compare(run, narrow, name, at_mean_radius);
            compare(run, whole, name, whole_openings);
            ++tests;
        }
    }
    EXPECT_GE(tests, 9);
    std::printf("round trip over %d tests: largest difference %.5f mm (%s); openings over the whole zone %.5f mm (%s)\n",
                tests, at_mean_radius.largest_mm, at_mean_radius.where.c_str(), whole_openings.largest_mm,
                whole_openings.where.c_str());
    EXPECT_LE(at_mean_radius.largest_mm, 0.005) << at_mean_radius.where;
}

}  // namespace
}  // namespace knifeedge::optics
