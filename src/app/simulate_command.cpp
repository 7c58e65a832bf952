// The simulate command: its arguments checked, the results file read, the
// test or the sitting's average made into the mirror's surface, the view
// drawn by the optics library, and the figures on standard output (text or
// JSON) and the picture as a PNG file.
#include "app/simulate_command.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/report.h"
#include "analysis/results_reader.h"
#include "app/json_writer.h"
#include "app/picture_png.h"
#include "app/simulate_views.h"
#include "app/subcommand_help.h"
#include "platform/files/user_files.h"

namespace knifeedge {

// External linkage comes from the extern declaration in the header, which has to be included
// first: a const at namespace scope would otherwise stay private to this file. The defaults and
// limits in the text are written out by hand, so a change to one of them in the code has to be
// made here as well.
const std::string_view simulate_usage =
    "Usage: knifeedge simulate [--test N | --sitting N] VIEW [OPTIONS] FILE\n"
    "\n"
    "Shows a test of the results FILE (the latest, or --test N) or a sitting's\n"
    "averaged sets (--sitting N of the latest test's mirror) as the tester at\n"
    "the centre of curvature sees the mirror: the target conic plus the\n"
    "test's error, a spline through its zone heights.\n"
    "\n"
    "VIEW, one of:\n"
    "  --foucault D[:K]  the knife-edge shadow, the knife and the source D mm\n"
    "                    from the paraxial centre of curvature (+ away from the\n"
    "                    mirror), the knife's edge K mm across the axis (0)\n"
    "  --ronchi LPI:D    the Ronchi bands of a grating of LPI lines per inch\n"
    "                    (or N/mm lines per mm) D mm from the centre of curvature\n"
    "  --star DEFOCUS    the star inside and outside focus, DEFOCUS in waves P-V\n"
    "                    or, as 1.5mm, in mm of focuser travel, above a perfect\n"
    "                    mirror's\n"
    "  --psf             the star at best focus beside a perfect mirror's\n"
    "  --mtf             the radial MTF and the encircled energy, the mirror's\n"
    "                    in red over a perfect mirror's in grey\n"
    "\n"
    "OPTIONS:\n"
    "  --model geometric|diffraction   rays (the default) or waves\n"
    "  --source slit|pinhole           the tester's source (slit)\n"
    "  --source-width MM               its width or diameter (0.02)\n"
    "  --mask              draw the Couder mask's openings of the zones\n"
    "  --obstruction MM    a central obstruction of the star views\n"
    "  --against-target    the star against the target conic, not the\n"
    "                      paraboloid of the same radius\n"
    "  -o FILE.png         write the picture (grey; colour with --mask, --mtf)\n"
    "  --size PX           the picture's width in pixels (512); square, but\n"
    "                      half as high for --psf and --mtf\n"
    "  --json              the figures as JSON on standard output\n"
    "  --help              show this text\n"
    "\n"
    "The star views give the Strehl ratio from the PSF's peak, the encircled\n"
    "energy at 1.22, 2.23 and 3.24 lambda N and the MTF at 0.25, 0.5 and 0.75\n"
    "of the cut-off.  The knife stands within R/20 of the centre of curvature\n"
    "and its edge within the light in the knife plane.  Exit status: 0, or 2\n"
    "for a bad option or value, a grid over 256 MiB, a test that is not in the\n"
    "file, or a file that cannot be read or written.\n";

namespace {

// 256 << 20 is 268435456 bytes. A longer file comes back from the read marked as truncated and is
// refused whole, since a results file cut at the limit could lose its latest tests unnoticed. The
// message of that refusal spells the limit out again.
constexpr std::size_t max_results_bytes = 256u << 20;

// The whole text has to be the number: from_chars stops at the first character it cannot use, and
// the test of ptr against end then refuses "5mm" as well as an empty text. It also reads "inf" and
// "nan", which isfinite turns away. The locale plays no part, so the decimal sign is a point
// everywhere.
std::optional<double> number(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// As with number, nothing may follow the digits, so "3.0" is refused at its point. A value beyond
// the range of int gives an error code rather than a wrapped number. Negative numbers do pass
// here; the caller sets the lower bound.
std::optional<int> whole(std::string_view text) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// Once parse has returned one of these, the view is set, the file name is not empty and at most
// one of test and sitting is set. With neither set, choose takes the latest test.
struct Options {
    std::optional<int> test, sitting;
    std::optional<SimulateView> view;
    std::string file;
    std::optional<std::string> png_file;
    bool json = false;
};

// One pass over the arguments gathers the settings, and the view's text is kept unread until the
// end. The options may therefore come in any order: "--mask --foucault 0.5 FILE" and "FILE
// --foucault 0.5 --mask" give the same result. When an option that takes a value is repeated, the
// last one counts, but a second view or file is refused.
std::optional<Options> parse(const std::vector<std::string_view>& args, std::string& error) {
    Options o;
    SimulateSettings settings;
    std::optional<ViewKind> kind;
    std::string view_value;
    // Returns nullopt itself, which converts to the return type of parse, so that a refusal is a
    // single return statement with its message.
    const auto bad = [&](std::string line) {
        error = std::move(line);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Moves i on to the next argument and takes it as it stands, even with a leading dash: in
        // "--foucault -0.5" the second word is the offset and not an unknown option. At the end of
        // the list i stays where it is and the result is empty.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // The first view stays as it was when a second one is given, and the same view given twice
        // counts as a second one too.
        const auto set_view = [&](ViewKind k, std::string_view text) {
            if (kind) return false;
            kind = k;
            view_value = text;
            return true;
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--mask") {
            settings.mask = true;
        } else if (a == "--against-target") {
            settings.against_target = true;
        } else if (a == "--psf" || a == "--mtf") {
            // These two views have no value of their own; parse_view does not look at the text for
            // them.
            if (!set_view(a == "--psf" ? ViewKind::psf : ViewKind::mtf, ""))
                return bad("one view at a time: " + std::string(a) + " after another");
        } else if (a == "--foucault" || a == "--ronchi" || a == "--star") {
            const auto v = value();
            if (!v) return bad(std::string(a) + " needs a value");
            const ViewKind k = a == "--foucault" ? ViewKind::foucault : a == "--ronchi" ? ViewKind::ronchi : ViewKind::star;
            if (!set_view(k, *v)) return bad("one view at a time: " + std::string(a) + " after another");
        } else if (a == "--test" || a == "--sitting" || a == "--size") {
            const auto v = value();
            if (!v) return bad(std::string(a) + " needs a value");
            const auto n = whole(*v);
            if (!n || *n < 1) return bad(std::string(a) + " takes a whole number from 1, not \"" + std::string(*v) + "\"");
            if (a == "--test") o.test = n;
            else if (a == "--sitting") o.sitting = n;
            else settings.size_px = *n;
        } else if (a == "--model") {
            const auto v = value();
            if (!v || (*v != "geometric" && *v != "diffraction")) return bad("--model takes geometric or diffraction");
            settings.diffraction = *v == "diffraction";
        } else if (a == "--source") {
            const auto v = value();
            if (!v || (*v != "slit" && *v != "pinhole")) return bad("--source takes slit or pinhole");
            settings.source = *v == "slit" ? optics::SourceShape::slit : optics::SourceShape::pinhole;
        } else if (a == "--source-width" || a == "--obstruction") {
            const auto v = value();
            if (!v) return bad(std::string(a) + " needs a value");
            const auto mm = number(*v);
            // Zero is allowed, as a length of nothing.
            if (!mm || *mm < 0) return bad(std::string(a) + " takes a length in mm from 0, not \"" + std::string(*v) + "\"");
            (a == "--source-width" ? settings.source_width_mm : settings.obstruction_mm) = *mm;
        } else if (a == "-o") {
            const auto v = value();
            if (!v) return bad("-o needs a value");
            o.png_file = std::string(*v);
        } else if (a.size() > 1 && a[0] == '-') {
            // Reached when no known option matched, so a new option needs its branch above this
            // one. A lone "-" is too short for this branch and is taken as a file name.
            return bad("unknown option " + std::string(a) + " of simulate");
        } else if (!o.file.empty()) {
            return bad("one results file at a time: " + std::string(a) + " after " + o.file);
        } else {
            o.file = std::string(a);
        }
    }
    // What concerns the arguments together can be judged only after the last of them has been
    // read.
    if (!kind) return bad("no view: give --foucault, --ronchi, --star, --psf or --mtf");
    if (o.file.empty()) return bad("no results file");
    if (o.test && o.sitting) return bad("--test and --sitting do not go together");
    std::string view_error;
    // The settings are copied into the view here, and parse_view checks them against its kind, so
    // they have to be complete by now.
    o.view = parse_view(*kind, view_value, settings, view_error);
    if (!o.view) return bad(view_error);
    return o;
}

// The run the options name, and what to call it.
struct Chosen {
    Run run;
    std::string what;
};

// The run is copied into the result, because a sitting's run belongs to the report, which is gone
// when this function returns. On nullopt the error names the file and what was not found in it.
std::optional<Chosen> choose(const Options& o, const std::vector<analysis::TestRecord>& tests, std::string& error) {
    if (tests.empty()) {
        error = o.file + ": no test in the file";
        return std::nullopt;
    }
    if (o.sitting) {
        const analysis::Report report = analysis::build_report(tests);
        const Run& latest = tests.back().run;
        for (const analysis::MirrorReport& mirror : report.mirrors) {
            // Sitting numbers are looked up under the latest test's mirror alone; a sitting of the
            // same number under another mirror is passed over.
            if (!analysis::same_mirror(mirror.mirror, latest)) continue;
            for (const analysis::SittingEntry& s : mirror.sittings)
                if (s.sitting == *o.sitting) return Chosen{s.run, "sitting " + std::to_string(s.sitting)};
        }
        error = o.file + ": no sitting " + std::to_string(*o.sitting) + " of the latest test's mirror";
        return std::nullopt;
    }
    if (!o.test) return Chosen{tests.back().run, "test " + std::to_string(tests.back().test)};
    // Searched from the end, so that the later record wins when a number occurs twice: with tests
    // numbered 1, 2, 1 in the file, "--test 1" takes the third record.
    for (auto t = tests.rbegin(); t != tests.rend(); ++t)
        if (t->test == *o.test) return Chosen{t->run, "test " + std::to_string(t->test)};
    error = o.file + ": no test " + std::to_string(*o.test) + " in the file";
    return std::nullopt;
}

}  // namespace

// Each step needs the one before it: arguments, file, records, the chosen run, its figures, the
// picture. A failure puts a line on err and returns 2 at once, and since out is not written until
// all of them have succeeded, a failed run leaves standard output empty.
int run_simulate_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    if (asks_for_help(args)) return show_usage(simulate_usage, out);
    std::string error;
    const auto options = parse(args, error);
    if (!options) {
        err << "knifeedge simulate: " << error << " (see knifeedge simulate --help)\n";
        return 2;
    }
    bool truncated = false;
    const std::optional<std::string> text = read_regular_file(options->file, max_results_bytes, truncated, error);
    // Two failures meet here. Without a text the read has filled in error; with a truncated one
    // there is a text but it is incomplete, and the message is made on the spot.
    if (!text || truncated) {
        err << "knifeedge: " << (text ? options->file + ": larger than 256 MiB, not a results file of this program" : error)
            << '\n';
        return 2;
    }
    std::vector<analysis::TestRecord> tests;
    analysis::ReadError bad;
    analysis::LeftOut left_out;
    if (!analysis::read_results(*text, options->file, tests, bad, left_out)) {
        err << "knifeedge: " << options->file << ":" << bad.line << ": " << bad.why << '\n';
        return 2;
    }
    // Something left out is a warning only: the run goes on with the tests that were read, and the
    // exit status is not changed by it.
    if (left_out.line != 0) err << "knifeedge: " << analysis::left_out_line(options->file, left_out) << '\n';
    const auto chosen = choose(*options, tests, error);
    if (!chosen) {
        err << "knifeedge: " << error << '\n';
        return 2;
    }
    SimulateResult result;
    std::string json;
    // The JSON is built in a string whether or not it is asked for, and printed at the very end,
    // so that a failure halfway leaves no broken object on standard output.
    JsonWriter figures(json);
    figures.begin_object();
    figures.member("file", options->file);
    figures.member("of", chosen->what);
    // The object stays open during this call, which adds the view's members to it. The picture is
    // drawn only when there is a file to write it to.
    if (!simulate_view(chosen->run, *options->view, options->png_file.has_value(), result, error, &figures)) {
        err << "knifeedge simulate: " << options->file << " " << chosen->what << ": " << error << '\n';
        return 2;
    }
    if (options->png_file) {
        if (!write_picture_png(*options->png_file, result.picture, error)) {
            err << "knifeedge: cannot write the picture: " << error << '\n';
            return 2;
        }
        // With -o alone the picture is the whole output and the summary is not printed; with
        // --json as well, both are given.
        if (!options->json) return 0;
    }
    figures.end_object();
    if (options->json) {
        out << json << '\n';
    } else {
        // The summary brings its own line ends, the last one included, so none is added here.
        out << options->file << ", " << chosen->what << ": " << result.summary;
    }
    return 0;
}

}  // namespace knifeedge
