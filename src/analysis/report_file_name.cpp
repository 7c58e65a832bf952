// A report and a date in; the file name out, with every character outside
// the safe set replaced by "_" and no name longer than a file system takes.
#include "analysis/report_file_name.h"

#include "reduction/shortest_text.h"

namespace knifeedge::analysis {
namespace {

std::string safe(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        out += ok ? c : '_';
    }
    return out;
}

}  // namespace

std::string report_file_name(const Report& report, std::string_view date) {
    std::string mirror = "no-tests";
    if (!report.mirrors.empty()) {
        // The mirror of the newest test: the report keeps each mirror's tests
        // in time order, and the mirrors in the order they first appear.
        const MirrorReport* newest = &report.mirrors.front();
        long long newest_s = 0;
        bool known = false;
        for (const MirrorReport& m : report.mirrors)
            if (!m.tests.empty() && m.tests.back().record->utc_s &&
                (!known || *m.tests.back().record->utc_s >= newest_s)) {
                newest = &m;
                newest_s = *m.tests.back().record->utc_s;
                known = true;
            }
        mirror = "D" + shortest_text(newest->mirror.mirror.diameter) + "-F" +
                 shortest_text(newest->mirror.mirror.focal_length);
        if (report.mirrors.size() > 1) mirror += "-and-" + std::to_string(report.mirrors.size() - 1) + "-more";
    }
    std::string name = "knifeedge-report-" + safe(mirror) + "-" + safe(date.substr(0, 10)) + ".html";
    return name;
}

}  // namespace knifeedge::analysis
