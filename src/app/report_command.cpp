// The report command: its arguments, the results files read (each a
// regular file of bounded size, read without blocking on a FIFO or a
// device), the report built by the analysis library and written as text or
// JSON on standard output, or as an HTML file that replaces any old one
// through a rename.  With no file, every results file of the sessions
// folder, in the order of their names (the times the sessions started).
#include "app/report_command.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <ctime>

#include "analysis/report.h"
#include "analysis/report_file_name.h"
#include "analysis/report_html.h"
#include "analysis/report_text.h"
#include "analysis/results_reader.h"
#include "app/parallel_jobs.h"
#include "app/report_json.h"
#include "views/report_additions.h"
#include "app/subcommand_help.h"
#include "platform/files/replaced_file.h"
#include "platform/files/session_files.h"
#include "platform/files/user_files.h"

namespace knifeedge {
namespace {

// A results file of 10,000 ten-zone tests is about 17 MB.
constexpr std::size_t max_results_bytes = 256u << 20;

constexpr std::string_view report_usage =
    "Usage: knifeedge report [--json | --html | -o FILE.html | -o FOLDER]\n"
    "                        [--drop FILE:TEST]... [FILES]\n"
    "\n"
    "The figuring report of every mirror in the results FILES (the CSV of\n"
    "sessions or of --log; with none, every results file in the sessions\n"
    "folder): each test and each sitting's averaged sets with P-V, RMS,\n"
    "Strehl, the best-fitting conic and the Couder criterion, with their\n"
    "standard errors.\n"
    "\n"
    "  (none)        the report as text on standard output\n"
    "  --json        the report as JSON on standard output\n"
    "  --html        the report as a page with figures, in the current folder,\n"
    "                named by the mirror and the day:\n"
    "                knifeedge-report-D150-F1200-2026-12-31.html\n"
    "  -o FILE.html  the page in FILE.html; -o FOLDER, in FOLDER by that name\n"
    "  --drop FILE:TEST\n"
    "                leave test TEST of results file FILE out of its sitting's\n"
    "                average (FILE as given or its name alone)\n"
    "  --help        show this text\n"
    "\n"
    "Exit status: 0, or 2 for a bad option or a results file that cannot be\n"
    "read, named in one line on standard error.\n";

struct ReportOptions {
    bool json = false;
    bool html = false;  // the page, under the name of its mirror and day
    std::optional<std::string> html_file;
    std::vector<analysis::DroppedSet> dropped;
    std::vector<std::string> files;
};

std::optional<ReportOptions> parse(const std::vector<std::string_view>& args, std::string& error) {
    ReportOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = std::string(a) + " needs a value";
                return std::nullopt;
            }
            return std::string(args[++i]);
        };
        if (a == "--json") {
            o.json = true;
        } else if (a == "--html") {
            o.html = true;
        } else if (a == "-o") {
            o.html_file = value();
            if (!o.html_file) return std::nullopt;
        } else if (a == "--drop") {
            const auto v = value();
            if (!v) return std::nullopt;
            const std::size_t colon = v->rfind(':');
            int test = 0;
            const char* end = v->data() + v->size();
            if (colon == std::string::npos || colon == 0 ||
                std::from_chars(v->data() + colon + 1, end, test).ptr != end || test < 1) {
                error = "--drop takes FILE:TEST, a results file and a test number, not \"" + *v + "\"";
                return std::nullopt;
            }
            o.dropped.push_back({v->substr(0, colon), test});
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + std::string(a) + " of report";
            return std::nullopt;
        } else {
            o.files.emplace_back(a);
        }
    }
    if (o.json && (o.html_file || o.html)) {
        error = "--json and a page (--html, -o FILE.html) do not go together";
        return std::nullopt;
    }
    if (o.html && o.html_file) {
        error = "--html and -o name the page twice; give one of them";
        return std::nullopt;
    }
    return o;
}

bool session_results(std::vector<std::string>& files, std::ostream& err) {
    std::string error;
    const auto dir = sessions_dir(error);
    if (!dir) {
        err << "knifeedge: no sessions folder: " << error << '\n';
        return false;
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*dir, ec))
        if (entry.path().extension() == ".csv") files.push_back(entry.path().string());
    if (ec && ec != std::errc::no_such_file_or_directory) {
        err << "knifeedge: " << dir->string() << ": " << ec.message() << '\n';
        return false;
    }
    std::sort(files.begin(), files.end());
    return true;
}

// One file read and parsed into `tests`; false and the line to show.  The
// file is read once: from its start to its end as the reading finds it,
// each byte once, into memory, at most max_results_bytes.  A file that
// grows meanwhile (a session appends a test after each reduction) gives a
// text that ends anywhere in what is appended; the reader takes its whole
// tests, so that each test is wholly in the report or wholly out, and
// `note` names what it left out.
bool read_one(const std::string& file, std::vector<analysis::TestRecord>& tests, std::string& problem,
              std::string& note) {
    std::string error;
    bool truncated = false;
    const std::optional<std::string> text = read_regular_file(file, max_results_bytes, truncated, error);
    if (!text) {
        problem = error;
        return false;
    }
    if (truncated) {
        problem = file + ": larger than " + std::to_string(max_results_bytes >> 20) +
                  " MiB, not a results file of this program";
        return false;
    }
    analysis::ReadError bad;
    analysis::LeftOut left_out;
    if (!analysis::read_results(*text, file, tests, bad, left_out)) {
        problem = file + ":" + std::to_string(bad.line) + ": " + bad.why;
        return false;
    }
    if (left_out.line != 0) note = analysis::left_out_line(file, left_out);
    return true;
}

// Every file, read by a few threads at once (reading is most of the
// report's work), their tests put together in the order of the files; the
// first file that fails, in that order, is the one named.
bool read_all(const std::vector<std::string>& files, std::vector<analysis::TestRecord>& tests, std::ostream& err) {
    struct Result {
        std::vector<analysis::TestRecord> tests;
        std::string problem, note;
        bool ok = false;
    };
    std::vector<Result> results(files.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) results[i].ok = read_one(files[i], results[i].tests, results[i].problem, results[i].note);
    };
    const std::size_t workers = std::min<std::size_t>({4, files.size(), std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < workers; ++k) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    for (Result& r : results) {
        if (!r.ok) {
            err << "knifeedge: " << r.problem << '\n';
            return false;
        }
        if (!r.note.empty()) err << "knifeedge: " << r.note << '\n';
        std::move(r.tests.begin(), r.tests.end(), std::back_inserter(tests));
    }
    return true;
}

// Today as YYYY-MM-DD in local time, for the page's name.
std::string local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "undated";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

int run_report_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    if (asks_for_help(args)) return show_usage(report_usage, out);
    std::string error;
    auto options = parse(args, error);
    if (!options) {
        err << "knifeedge report: " << error << " (see knifeedge report --help)\n";
        return 2;
    }
    if (options->files.empty() && !session_results(options->files, err)) return 2;
    std::vector<analysis::TestRecord> tests;
    if (!read_all(options->files, tests, err)) return 2;
    const analysis::JobRunner jobs = thread_jobs();
    const analysis::Report report = analysis::build_report(tests, options->dropped, jobs);
    // Each mirror's part of the text, the JSON or the page on its own.
    auto each_mirror = [&](auto part) {
        std::vector<std::string> parts(report.mirrors.size());
        jobs(parts.size(), [&](std::size_t m) { parts[m] = part(m); });
        return parts;
    };
    if (options->html || options->html_file) {
        // -o FOLDER and --html take the name of the mirror and the day.
        std::error_code ec;
        const bool named_here = options->html || std::filesystem::is_directory(*options->html_file, ec);
        if (named_here) {
            const std::string name = analysis::report_file_name(report, local_date());
            options->html_file = options->html ? name : (std::filesystem::path(*options->html_file) / name).string();
        }
        // The page never takes the place of a results file it is made of
        // (-o mirror.csv mirror.csv, a slip of the hand).
        for (const std::string& file : options->files) {
            std::error_code ec;
            if (std::filesystem::equivalent(*options->html_file, file, ec)) {
                err << "knifeedge: " << *options->html_file
                    << ": a results file of this report; the report is not written over it\n";
                return 2;
            }
        }
        std::string page = analysis::report_html_head();
        for (const std::string& part :
             each_mirror([&](std::size_t m) {
                 return analysis::mirror_html(report.mirrors[m], m, report_additions(report.mirrors[m]));
             }))
            page += part;
        page += analysis::report_html_tail(report);
        if (!replace_file(*options->html_file, page, error)) {
            err << "knifeedge: cannot write the report: " << error << '\n';
            return 2;
        }
        if (named_here) out << *options->html_file << '\n';  // the name the user did not give
        return 0;
    }
    if (options->json) {
        write_report_json(report, out, jobs);
    } else if (report.mirrors.empty()) {
        out << analysis::report_text(report);
    } else {
        // As report_text puts them: an empty line between two mirrors.
        const std::vector<std::string> parts =
            each_mirror([&](std::size_t m) { return analysis::mirror_text(report.mirrors[m]); });
        for (std::size_t m = 0; m < parts.size(); ++m) out << (m ? "\n" : "") << parts[m];
    }
    return 0;
}

}  // namespace knifeedge
