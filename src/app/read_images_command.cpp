// The read-images command: its arguments; the series (the pictures named on
// the command line in name order with --knife START:STEP, or a series file
// of "file,knife_mm" rows); the mirror (a results file's test, or typed
// zone radii and diameter); each picture read whole and decoded by the
// platform's decoders; the imaging library's readings; then the readings
// as text or JSON on standard output, as key lines for the reading prompts
// (--keys) and as a picture of what was measured (-o).  Every fault stops
// the command before anything is written.
#include "app/read_images_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "analysis/results_reader.h"
#include "app/option_value.h"
#include "app/series_overview.h"
#include "imaging/series_list.h"
#include "imaging/series_reading.h"
#include "platform/files/replaced_file.h"
#include "platform/files/user_files.h"
#include "platform/images/picture_decoder.h"

namespace knifeedge {

// Turns the command line into readings by a fixed chain: parse fills Options, series_of lists the
// pictures with their knife positions, mirror_of fills the diameter and zones of the setup, and
// read_series works on the decoded images. Each helper returns an empty optional or false and
// leaves its reason in the caller's `error` string, which run_read_images_command prints as one
// line before it returns 2. The setup and the series passed to read_series hold pointers to images
// owned by that function, so those images must stay in place until the reading is done. Picture
// and key files are written before the first word goes to standard output.
const std::string_view read_images_usage =
    "Usage: knifeedge read-images (--knife START:STEP PICTURES... | --series FILE.csv)\n"
    "                 (--mirror RESULTS.csv [--test N] | --zones R1,R2,... --diameter MM)\n"
    "                 [--flat PICTURE] [--knife-angle DEG] [--mask | --no-mask]\n"
    "                 [--json] [--keys FILE] [-o FILE.png]\n"
    "\n"
    "Reads each zone's knife-edge reading from pictures of the lit mirror, one\n"
    "at each knife position (JPEG or PNG, colour or grey, as a phone takes\n"
    "them): the disc, the knife's direction and each zone's two openings are\n"
    "found in every picture, the balance (L - R) / (L + R) of the openings is\n"
    "fitted against the knife position, and the reading is where it is zero.\n"
    "\n"
    "  --knife START:STEP  the PICTURES, in the order of their names, were taken\n"
    "                      at START, START + STEP, ... mm\n"
    "  --series FILE.csv   rows \"file,knife_mm\" (file names relative to FILE's\n"
    "                      folder; an optional header row \"file,knife_mm\"; a\n"
    "                      row \"file,flat\" names the flat picture)\n"
    "  --mirror RESULTS.csv  the mirror's diameter and zones from a results file\n"
    "                      (its last test, or test N with --test N)\n"
    "  --zones R1,R2,...   the zones' outer radii in mm, from the centre out\n"
    "  --diameter MM       the mirror's diameter\n"
    "  --flat PICTURE      a picture of the mirror lit whole, the knife withdrawn,\n"
    "                      taken as the others were: each opening's light there\n"
    "                      sets its gain (vignetting, dust, and the light that\n"
    "                      diffraction spreads); without it the gains come from\n"
    "                      the series, where the two openings share one light\n"
    "  --knife-angle DEG   the knife's turn from vertical on the pictures,\n"
    "                      counter-clockwise; found from the shadows without it\n"
    "  --mask, --no-mask   the pictures were taken through a Couder mask, or\n"
    "                      without one (virtual windows of +-20 degrees); found\n"
    "                      from the pictures without either\n"
    "  --json              the readings, the discs and each zone's balance curve\n"
    "                      as JSON\n"
    "  --keys FILE         write the readings as the key lines the reading\n"
    "                      prompts take, one a zone (FILE is replaced whole)\n"
    "  -o FILE.png         draw a picture with its disc and openings and each\n"
    "                      zone's balance curve\n"
    "\n"
    "Knife positions grow away from the mirror, as the readings typed at the\n"
    "prompts do.  A zone whose null the pictures do not bracket is named with\n"
    "the side on which to take more.  Exit status 0, or 2 for a bad option,\n"
    "file or picture (one line names it), and with --keys when a zone has no\n"
    "reading; nothing is written then.\n";

namespace {

// A phone's JPEG is a few MB; a 100-megapixel one may reach 60.
constexpr std::size_t max_picture_bytes = 256u << 20;
// Bounds both the series file and the results file; read_text refuses a longer one instead of
// parsing its first 16 MiB.
constexpr std::size_t max_text_bytes = 16u << 20;

// Values stay as typed until the step that needs them, so that its message can quote them. An
// empty optional means "not given", which the repeat check in take_option_value and the pairing
// checks in parse rely on.
struct Options {
    bool help = false;
    std::optional<std::string> knife, series, mirror, test, zones, diameter, knife_angle, keys, picture, flat;
    // Three states: true for --mask, false for --no-mask, and unset for neither, which leaves the
    // setup's own default for the windows.
    std::optional<bool> mask;
    bool json = false;
    std::vector<std::string> pictures;
};

// Works in two passes: the loop collects the options in whatever order they come, then the checks
// below it refuse combinations that do not fit. Later steps dereference optionals on the strength
// of those checks, so a check must not be loosened alone.
std::optional<Options> parse(const std::vector<std::string_view>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Captures i by reference: taking a value moves the loop past it. With --knife at index 0
        // its value is index 1, and the loop goes on at 2. The value may itself begin with '-', as
        // in --knife -5:0.5.
        auto value_of = [&](std::optional<std::string>& slot) { return take_option_value(args, i, slot, error); };
        bool ok = true;
        // Does not return at once, so a bad option after --help is still reported as an error.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--knife") ok = value_of(o.knife);
        else if (a == "--series") ok = value_of(o.series);
        else if (a == "--mirror") ok = value_of(o.mirror);
        else if (a == "--test") ok = value_of(o.test);
        else if (a == "--zones") ok = value_of(o.zones);
        else if (a == "--diameter") ok = value_of(o.diameter);
        else if (a == "--knife-angle") ok = value_of(o.knife_angle);
        else if (a == "--flat") ok = value_of(o.flat);
        else if (a == "--keys") ok = value_of(o.keys);
        else if (a == "-o") ok = value_of(o.picture);
        else if (a == "--json") o.json = true;
        else if (a == "--mask" || a == "--no-mask") {
            // Tests that the optional is set, not what it holds, so --no-mask followed by --mask
            // is refused just like --mask given twice.
            if (o.mask) {
                error = "--mask and --no-mask are given twice or together";
                return std::nullopt;
            }
            o.mask = a == "--mask";
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + std::string(a) + " of read-images";
            return std::nullopt;
        } else {
            // A lone "-" lands here as well and counts as a picture's name, since the branch above
            // wants more than one character.
            o.pictures.emplace_back(a);
        }
        if (!ok) return std::nullopt;
    }
    // Must come before the pairing checks, which would refuse a plain --help for lacking --knife
    // and --series.
    if (o.help) return o;
    // The two sides are equal when both options are given or neither is, so exactly one gets
    // through; series_of takes --series as set whenever --knife is not.
    if (o.knife.has_value() == o.series.has_value()) {
        error = "read-images needs either --knife START:STEP with the pictures or --series FILE.csv";
        return std::nullopt;
    }
    if (o.series && !o.pictures.empty()) {
        error = "with --series the pictures come from the series file, not the command line (\"" + o.pictures.front() + "\")";
        return std::nullopt;
    }
    // Either of --zones and --diameter counts as the typed mirror here, so --mirror with just one
    // of them is already refused. One of them without --mirror passes, and the next check catches
    // it.
    if (o.mirror.has_value() == (o.zones.has_value() || o.diameter.has_value())) {
        error = "read-images needs either --mirror RESULTS.csv or --zones R1,R2,... with --diameter MM";
        return std::nullopt;
    }
    // From here on --zones implies --diameter; mirror_of dereferences both after testing only the
    // first.
    if (o.zones.has_value() != o.diameter.has_value()) {
        error = "--zones and --diameter go together";
        return std::nullopt;
    }
    if (o.test && !o.mirror) {
        error = "--test goes with --mirror";
        return std::nullopt;
    }
    return o;
}

// Owns the decoded image, to which the series given to read_series points; the file name is kept
// for messages and the JSON.
struct Picture {
    std::string file;
    double knife_mm = 0;
    imaging::GreyImage image;
};

std::optional<std::string> read_text(const std::string& file, std::string& error) {
    bool truncated = false;
    auto text = read_regular_file(file, max_text_bytes, truncated, error);
    // A failed read skips this and returns empty with the error that read_regular_file set.
    if (text && truncated) {
        error = file + ": larger than " + std::to_string(max_text_bytes >> 20) + " MiB";
        return std::nullopt;
    }
    return text;
}

// The pictures' files and positions, in the order the series gives them.
std::optional<std::vector<imaging::ListedPicture>> series_of(const Options& o, std::string& error) {
    std::vector<imaging::ListedPicture> listed;
    if (o.knife) {
        // Splits at the first colon. With no colon both halves come out empty, so a missing colon
        // and a bad number share one message.
        const std::size_t colon = o.knife->find(':');
        const auto start = colon == std::string::npos ? std::nullopt : imaging::knife_position(o.knife->substr(0, colon));
        const auto step = colon == std::string::npos ? std::nullopt : imaging::knife_position(o.knife->substr(colon + 1));
        // A step of 0 would put all the pictures at one knife position; a negative step is
        // allowed.
        if (!start || !step || *step == 0) {
            error = "--knife takes START:STEP in mm, two numbers and a step that is not 0, not \"" + *o.knife + "\"";
            return std::nullopt;
        }
        // The sort compares characters, not numbers, so "p10.jpg" comes before "p2.jpg"; numbered
        // names need leading zeros to keep the order they were taken in.
        std::vector<std::string> names = o.pictures;
        std::sort(names.begin(), names.end());
        // With --knife 10:0.5 the sorted names a, b, c get 10, 10.5 and 11 mm. Multiplying by the
        // index, rather than adding the step each time, keeps rounding errors from piling up.
        for (std::size_t i = 0; i < names.size(); ++i) listed.push_back({names[i], *start + static_cast<double>(i) * *step});
        return listed;
    }
    const auto text = read_text(*o.series, error);
    if (!text) return std::nullopt;
    imaging::ListError bad;
    auto rows = imaging::read_series_list(*text, bad);
    if (!rows) {
        error = *o.series + ":" + std::to_string(bad.line) + ": " + bad.why;
        return std::nullopt;
    }
    // A row "p1.jpg" in runs/s.csv becomes runs/p1.jpg. An absolute name in a row replaces the
    // folder, as the path operator / does, and a series file named without a folder leaves the
    // names relative to the current one.
    const std::filesystem::path folder = std::filesystem::path(*o.series).parent_path();
    for (imaging::ListedPicture& p : *rows) p.file = (folder / p.file).string();
    return rows;
}

// Appends to `radii` as it goes, so after a false return the vector may hold the parts before the
// bad one; the caller gives up then.
bool parse_radii(const std::string& text, std::vector<double>& radii) {
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last part has no comma after it, and min turns npos into the text's end. For "20,40"
        // the parts start at 0 and 3; then start is 6, past the size of 5, and the loop ends.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const auto r = imaging::knife_position(std::string_view(text).substr(start, comma - start));
        // Written as !(r > 0) rather than r <= 0 so that a NaN is refused too.
        if (!r || !(*r > 0)) return false;
        radii.push_back(*r);
        start = comma + 1;
    }
    return !radii.empty();
}

// The diameter and zones, typed or from the results file.
bool mirror_of(const Options& o, imaging::SeriesSetup& setup, std::string& error) {
    if (o.zones) {
        // knife_position serves as the number parser for the other typed figures as well: radii,
        // test number and knife angle.
        const auto diameter = imaging::knife_position(*o.diameter);
        if (!diameter || !(*diameter > 0)) {
            error = "--diameter takes the mirror's diameter in mm, not \"" + *o.diameter + "\"";
            return false;
        }
        setup.diameter_mm = *diameter;
        if (!parse_radii(*o.zones, setup.zone_outer_mm)) {
            error = "--zones takes the zones' outer radii in mm, R1,R2,..., not \"" + *o.zones + "\"";
            return false;
        }
        return true;
    }
    const auto text = read_text(*o.mirror, error);
    if (!text) return false;
    std::vector<analysis::TestRecord> tests;
    analysis::ReadError bad;
    if (!analysis::read_results(*text, *o.mirror, tests, bad)) {
        error = *o.mirror + ":" + std::to_string(bad.line) + ": " + bad.why;
        return false;
    }
    if (tests.empty()) {
        error = *o.mirror + ": holds no test";
        return false;
    }
    // Points into `tests`, so what is needed must be copied into the setup before this function
    // returns.
    const analysis::TestRecord* chosen = &tests.back();
    if (o.test) {
        // Text that is not a number matches no test and gets the same "holds no test" message. The
        // loop does not stop at a match, so of several tests with one number the last is taken.
        const auto number = imaging::knife_position(*o.test);
        // Clears the default, or an unknown test number would quietly give the last test.
        chosen = nullptr;
        for (const analysis::TestRecord& t : tests)
            if (number && t.test == *number) chosen = &t;
        if (chosen == nullptr) {
            error = *o.mirror + ": holds no test " + *o.test;
            return false;
        }
    }
    setup.diameter_mm = chosen->run.mirror.diameter;
    // outer_radius is indexed by the zone's number, which starts at 1, while zone_outer_mm is
    // filled from index 0: zone 1 becomes its first element.
    for (int zone = 1; zone <= analysis::zones_of(chosen->run); ++zone)
        setup.zone_outer_mm.push_back(chosen->run.zones.outer_radius[static_cast<std::size_t>(zone)]);
    return true;
}

// Rounds as printf does: 12.3456 with 3 decimals gives "12.346". Text beyond 63 characters is cut
// to fit the buffer.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Relies on reading.pictures having an entry for each of `pictures`, in the same order, since one
// index serves both.
nlohmann::json json_of(const std::vector<Picture>& pictures, const imaging::SeriesReading& reading) {
    nlohmann::json j;
    j["knife_angle_deg"] = reading.cut_angle_rad * 180 / 3.14159265358979323846;
    j["mask"] = reading.masked;
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const imaging::Disc& d = reading.pictures[i].disc;
        list.push_back({{"file", pictures[i].file},
                        {"knife_mm", pictures[i].knife_mm},
                        {"disc", {{"centre_x_px", d.centre_x_px}, {"centre_y_px", d.centre_y_px}, {"radius_px", d.radius_px}}}});
    }
    j["pictures"] = list;
    nlohmann::json zones = nlohmann::json::array();
    for (const imaging::ZoneReading& z : reading.zones) {
        nlohmann::json zone{{"zone", z.zone}, {"inner_mm", z.radii.inner_mm}, {"outer_mm", z.radii.outer_mm}};
        if (z.fit.bracketed) {
            zone["reading_mm"] = z.fit.reading_mm;
            // JSON has no infinity or NaN, so an error that is not finite is given as null.
            zone["standard_error_mm"] = std::isfinite(z.fit.standard_error_mm) ? nlohmann::json(z.fit.standard_error_mm) : nlohmann::json();
            zone["fitted_points"] = z.fit.fitted_points;
        } else {
            // The key stays, as null, so that a consumer finds reading_mm in each zone; the
            // standard error and the count of fitted points are left out, and the message says why
            // there is no reading.
            zone["reading_mm"] = nullptr;
            zone["message"] = z.message;
        }
        nlohmann::json curve = nlohmann::json::array();
        for (const imaging::BalancePoint& p : z.curve)
            curve.push_back({{"knife_mm", p.knife_mm}, {"balance", p.balance}, {"fitted", p.fitted}});
        zone["balance"] = curve;
        zones.push_back(zone);
    }
    j["zones"] = zones;
    return j;
}

}  // namespace

int run_read_images_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    // Returns the exit status, so that a failing step can report and leave in one statement.
    auto fail = [&](const std::string& message) {
        err << "knifeedge: " << message << '\n';
        return 2;
    };
    const auto options = parse(args, error);
    if (!options) return fail(error);
    if (options->help) {
        out << read_images_usage;
        return 0;
    }
    auto listed = series_of(*options, error);
    if (!listed) return fail(error);
    // The flat picture, from --flat or the series file's "flat" row.
    std::optional<std::string> flat_file = options->flat;
    for (const imaging::ListedPicture& item : *listed)
        if (item.flat) {
            // Reached when --flat was given or an earlier row already named a flat picture.
            // Dereferencing the series option relies on flat items coming from a series file, as
            // the --knife branch marks none.
            if (flat_file) return fail("--flat is given and the series file " + *options->series + " names a flat picture too");
            flat_file = item.file;
        }
    // The flat picture has no place on the balance curves, so it leaves the list before the count
    // below: three rows of which one is flat make two pictures and are refused.
    std::erase_if(*listed, [](const imaging::ListedPicture& item) { return item.flat; });
    if (listed->size() < 3)
        return fail("read-images needs at least three pictures, at three knife positions; " +
                    std::to_string(listed->size()) + " given");
    imaging::SeriesSetup setup;
    // Settled before any picture is decoded, so a mistyped radius or an unreadable results file
    // fails without that work.
    if (!mirror_of(*options, setup, error)) return fail(error);
    if (options->knife_angle) {
        const auto angle = imaging::knife_position(*options->knife_angle);
        if (!angle || std::abs(*angle) > 90) return fail("--knife-angle takes degrees from -90 to 90, not \"" + *options->knife_angle + "\"");
        setup.knife_angle_deg = *angle;
    }
    if (options->mask) setup.windows = *options->mask ? imaging::Windows::mask : imaging::Windows::virtual_arcs;

    // Used for the series and the flat picture alike, so both have the same size limit and
    // messages. The file's bytes are released on return; just the decoded image is kept.
    auto picture_of = [&](const std::string& file) -> std::optional<imaging::GreyImage> {
        bool truncated = false;
        const auto bytes = read_regular_file(file, max_picture_bytes, truncated, error);
        if (!bytes) return std::nullopt;
        if (truncated) {
            error = file + ": larger than " + std::to_string(max_picture_bytes >> 20) + " MiB";
            return std::nullopt;
        }
        auto image = decode_picture(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), error);
        // The decoder is given bytes and no name, so the file is put in front of its reason here.
        if (!image) error = file + ": " + error;
        return image;
    };
    // Keeps the order of `listed`, so an index reported by read_series, or the middle one drawn
    // below, finds its file here.
    std::vector<Picture> pictures;
    for (const imaging::ListedPicture& item : *listed) {
        auto image = picture_of(item.file);
        if (!image) return fail(error);
        pictures.push_back({item.file, item.knife_mm, std::move(*image)});
    }
    // Declared outside the if because setup.flat points to it until read_series has returned.
    std::optional<imaging::GreyImage> flat;
    if (flat_file) {
        flat = picture_of(*flat_file);
        if (!flat) return fail(error);
        setup.flat = &*flat;
    }
    std::vector<imaging::SeriesPicture> series;
    // Takes addresses inside `pictures`, hence the loop by reference; adding to that vector after
    // this could move its elements and leave the pointers dangling.
    for (const Picture& p : pictures) series.push_back({&p.image, p.knife_mm});
    imaging::SeriesError bad;
    const auto reading = imaging::read_series(series, setup, bad);
    if (!reading) {
        // A non-negative bad.picture is an index into the series and flat_picture marks the flat
        // one; any other value concerns no single picture, so no file is named.
        const std::string where = bad.picture >= 0 ? pictures[static_cast<std::size_t>(bad.picture)].file + ": "
                                  : bad.picture == imaging::flat_picture ? *flat_file + ": the flat picture: "
                                                                          : std::string();
        return fail(where + bad.why);
    }

    // Everything is read: what is asked for is written now, or nothing.
    std::string keys;
    // The whole text is built before the overview picture is written, so that a zone without a
    // reading stops the command with neither file touched.
    if (options->keys) {
        for (const imaging::ZoneReading& z : reading->zones) {
            if (!z.fit.bracketed) return fail("no keys written: " + z.message);
            keys += fixed(z.fit.reading_mm, 3) + "\n";
        }
    }
    std::string png_error;
    if (options->picture) {
        // For 7 pictures this is index 3. The index goes along with the image so that the overview
        // can find the matching entry in the reading.
        const std::size_t middle = pictures.size() / 2;
        if (!write_series_overview(*options->picture, pictures[middle].image, *reading, middle, png_error))
            return fail(png_error);
    }
    // Comes after the overview picture, so a failure there leaves an old keys file as it was.
    if (options->keys && !replace_file(*options->keys, keys, error)) return fail(error);

    if (options->json) {
        nlohmann::json j = json_of(pictures, *reading);
        // Added here because json_of is not given the flat file; null says that the gains came
        // from the series.
        j["flat"] = flat_file ? nlohmann::json(*flat_file) : nlohmann::json();
        out << j.dump(2) << '\n';
        return 0;
    }
    out << "knife " << fixed(reading->cut_angle_rad * 180 / 3.14159265358979323846, 1) << " degrees from vertical, "
        << (reading->masked ? "Couder mask" : "virtual windows of +-20 degrees") << ", " << pictures.size()
        << " pictures" << (flat_file ? ", the gains from the flat picture" : "") << "\n";
    for (const imaging::ZoneReading& z : reading->zones) {
        // Such a zone gets its message in place of a reading and the others still follow; without
        // --keys the exit status remains 0.
        if (!z.fit.bracketed) {
            out << z.message << '\n';
            continue;
        }
        // A zone's line reads like "zone 2 (20.0-40.0 mm): 12.346 mm +- 0.012 (5 pictures
        // fitted)", with "?" for an error that is not finite.
        out << "zone " << z.zone << " (" << fixed(z.radii.inner_mm, 1) << "-" << fixed(z.radii.outer_mm, 1)
            << " mm): " << fixed(z.fit.reading_mm, 3) << " mm +- "
            << (std::isfinite(z.fit.standard_error_mm) ? fixed(z.fit.standard_error_mm, 3) : std::string("?")) << " ("
            << z.fit.fitted_points << " pictures fitted)\n";
    }
    return 0;
}

}  // namespace knifeedge
