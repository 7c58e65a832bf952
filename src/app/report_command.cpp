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

#include "analysis/report.h"
#include "analysis/report_html.h"
#include "analysis/report_text.h"
#include "analysis/results_reader.h"
#include "app/report_json.h"
#include "platform/files/replaced_file.h"
#include "platform/files/session_files.h"
#include "platform/files/user_files.h"

namespace knifeedge {
namespace {

// A results file of 10,000 ten-zone tests is about 17 MB.
constexpr std::size_t max_results_bytes = 256u << 20;

struct ReportOptions {
    bool json = false;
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
    if (o.json && o.html_file) {
        error = "--json and -o FILE.html do not go together";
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

}  // namespace

int run_report_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    auto options = parse(args, error);
    if (!options) {
        err << "knifeedge report: " << error << " (see knifeedge --help)\n";
        return 2;
    }
    if (options->files.empty() && !session_results(options->files, err)) return 2;
    std::vector<analysis::TestRecord> tests;
    if (!read_all(options->files, tests, err)) return 2;
    const analysis::Report report = analysis::build_report(tests, options->dropped);
    if (options->html_file) {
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
        if (!replace_file(*options->html_file, analysis::report_html(report), error)) {
            err << "knifeedge: cannot write the report: " << error << '\n';
            return 2;
        }
        return 0;
    }
    out << (options->json ? report_json(report) : analysis::report_text(report));
    return 0;
}

}  // namespace knifeedge
