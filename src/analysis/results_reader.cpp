// Rows in, blocks out: each row is split into its 23 fields (24 in a file
// with the source column, which a fixed-source session's file has) in place (a
// quoted field only where the time holds a comma or a quote), numbers read
// back as exactly the floats that std::to_chars wrote (read_float).  A block is the run of rows of one test,
// zone 1 to zone_count, whose mirror, magnification, correction and lambda/n
// cells agree on every row.  A file without the source column holds
// moving-source readings.
#include "analysis/results_reader.h"

#include "analysis/number_text.h"
#include "reduction/results_columns.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace knifeedge::analysis {

namespace {

constexpr std::size_t column_count = results_columns.size();
enum Column : std::size_t {
    c_test, c_time, c_diameter, c_focal, c_conic, c_zones, c_magnification, c_zone, c_outer, c_mean, c_width,
    c_drt0, c_drt1, c_reading, c_observed, c_correction, c_corrected, c_kn, c_slope, c_dh, c_height,
    c_surface, c_wavefront, c_source,
};

// The cells of a row that are columns of the zone table.
constexpr std::pair<Column, ZoneTable::Column ZoneTable::*> zone_columns[] = {
    {c_outer, &ZoneTable::outer_radius}, {c_mean, &ZoneTable::mean_radius},
    {c_width, &ZoneTable::zone_width},   {c_drt0, &ZoneTable::drt0},
    {c_drt1, &ZoneTable::drt1},          {c_reading, &ZoneTable::reading},
    {c_observed, &ZoneTable::observed_error}, {c_corrected, &ZoneTable::corrected_error},
    {c_kn, &ZoneTable::kn},              {c_slope, &ZoneTable::slope},
    {c_dh, &ZoneTable::dh},              {c_height, &ZoneTable::height},
};

using Fields = std::array<std::string_view, column_count + 1>;

struct Row {
    Fields fields;
    std::string time;  // the time field unquoted
};

// Splits one line (without its line end) into its `fields` fields; false
// and why.
bool split(std::string_view line, Row& row, std::size_t fields, std::string& why) {
    const std::string too_many = "more than " + std::to_string(fields) + " fields";
    std::size_t count = 0, at = 0;
    while (true) {
        if (count == fields) {
            why = too_many;
            return false;
        }
        if (at < line.size() && line[at] == '"') {
            std::string value;
            std::size_t i = at + 1;
            for (;; ++i) {
                if (i >= line.size()) {
                    why = "a quoted field that does not end";
                    return false;
                }
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        value += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                value += line[i];
            }
            if (count != c_time) {
                why = "a quoted field where a number belongs";
                return false;
            }
            row.time = value;
            row.fields[count++] = line.substr(at, i + 1 - at);
            at = i + 1;
            if (at < line.size() && line[at] != ',') {
                why = "text after a quoted field";
                return false;
            }
        } else {
            const std::size_t comma = line.find(',', at);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            row.fields[count] = line.substr(at, end - at);
            if (count == c_time) row.time = std::string(row.fields[count]);
            ++count;
            at = end;
        }
        if (at >= line.size()) break;
        ++at;  // the comma
        if (at == line.size()) {
            if (count == fields) {
                why = too_many;
                return false;
            }
            row.fields[count++] = {};
            break;
        }
    }
    if (count != fields) {
        why = std::to_string(count) + " fields where a row has " + std::to_string(fields) + " (a cut or edited row)";
        return false;
    }
    return true;
}

// A cell as a reason quotes it: in quotes, at most 32 bytes of it, and
// control bytes as \xNN, so that the one line of the reason stays one
// short line on a terminal.
std::string quoted(std::string_view cell) {
    constexpr std::size_t shown = 32;
    std::string text = "\"";
    for (const char c : cell.substr(0, shown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char hex[] = "0123456789ABCDEF";
            text += "\\x";
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    if (cell.size() > shown) text += "...";
    return text + '"';
}

bool whole(std::string_view text, int& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

class BlockReader {
public:
    BlockReader(const std::string& file, std::vector<TestRecord>& tests, bool with_source)
        : file_(file), tests_(tests), with_source_(with_source) {}

    // One row at `line`; false and why when it does not belong where it stands.
    bool add(const Row& row, std::size_t line, std::string& why) {
        const Fields& f = row.fields;
        int test = 0, zone = 0;
        if (!whole(f[c_test], test) || test < 1) return fail(why, "the test number " + quoted(f[c_test]) + " is not a whole number above 0");
        if (!whole(f[c_zone], zone)) return fail(why, "the zone " + quoted(f[c_zone]) + " is not a whole number");
        float v[column_count] = {};
        for (std::size_t c = c_diameter; c < column_count; ++c) {
            if (c == c_zone || c == c_time) continue;
            const bool may_be_empty = c == c_surface || c == c_wavefront;
            if (may_be_empty && f[c].empty()) continue;
            if (!read_float(f[c], v[c]))
                return fail(why, "the " + std::string(results_columns[c]) + " " + quoted(f[c]) + " is not a number");
        }
        LightSource source = LightSource::moving;
        if (with_source_) {
            if (f[c_source] == fixed_source_cell) {
                source = LightSource::fixed;
            } else if (f[c_source] != moving_source_cell) {
                return fail(why, "the source " + quoted(f[c_source]) + " is neither moving nor fixed");
            }
        }
        const bool open_block = current_ && next_zone_ <= current_zones_;
        if (zone == 1) {
            if (open_block) return fail(why, "the block of test " + std::to_string(current_->test) + " ends after zone " + std::to_string(next_zone_ - 1) + " of " + std::to_string(current_zones_));
            const float zones = v[c_zones];
            if (zones != std::floor(zones) || zones < 1 || zones > 10)
                return fail(why, "the zone_count " + std::string(f[c_zones]) + " is not a whole number from 1 to 10");
            tests_.emplace_back();
            current_ = &tests_.back();
            current_zones_ = static_cast<int>(zones);
            next_zone_ = 1;
            TestRecord& t = *current_;
            t.file = file_;
            t.line = line;
            t.test = test;
            t.time = row.time;
            t.utc_s = utc_seconds(row.time);
            Run& run = t.run;
            run.mirror.diameter = v[c_diameter];
            run.mirror.focal_length = v[c_focal];
            run.mirror.conic_constant = v[c_conic];
            run.mirror.zone_count = zones;
            run.values.vertical_magnification = v[c_magnification];
            run.values.waves_per_mm = waves_per_mm_5600;
            run.summary.radius_of_curvature = 2.0f * v[c_focal];
            run.summary.correction = v[c_correction];
            run.source = source;
            if (!f[c_surface].empty()) t.surface_lambda_n = v[c_surface];
            if (!f[c_wavefront].empty()) t.wavefront_lambda_n = v[c_wavefront];
            surface_cell_ = f[c_surface];
            wavefront_cell_ = f[c_wavefront];
        } else {
            if (!open_block || zone != next_zone_) return fail(why, "zone " + std::to_string(zone) + " where the block " + (open_block ? "goes on with zone " + std::to_string(next_zone_) : std::string("starts with zone 1")));
            const TestRecord& t = *current_;
            const Run& run = t.run;
            if (test != t.test || row.time != t.time || !same_bits(v[c_diameter], run.mirror.diameter) ||
                !same_bits(v[c_focal], run.mirror.focal_length) || !same_bits(v[c_conic], run.mirror.conic_constant) ||
                !same_bits(v[c_zones], run.mirror.zone_count) ||
                !same_bits(v[c_magnification], run.values.vertical_magnification) ||
                !same_bits(v[c_correction], run.summary.correction) || f[c_surface] != surface_cell_ ||
                f[c_wavefront] != wavefront_cell_ || source != run.source)
                return fail(why, "zone " + std::to_string(zone) + " does not repeat its block's test, time, mirror, magnification, correction, lambda/n and source");
        }
        for (const auto& [c, column] : zone_columns) (current_->run.zones.*column)[zone] = v[c];
        current_->run.summary.edge_height = v[c_height];
        ++next_zone_;
        return true;
    }

    // At the end of the text: false and why when a block is unfinished.
    bool finish(std::string& why) const {
        if (current_ && next_zone_ <= current_zones_)
            return fail(why, "the block of test " + std::to_string(current_->test) + " ends after zone " + std::to_string(next_zone_ - 1) + " of " + std::to_string(current_zones_) + " (a cut file)");
        return true;
    }

private:
    static bool fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

    const std::string& file_;
    std::vector<TestRecord>& tests_;
    bool with_source_;
    TestRecord* current_ = nullptr;
    int current_zones_ = 0, next_zone_ = 1;
    std::string_view surface_cell_, wavefront_cell_;
};

}  // namespace

bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error) {
    const std::size_t first_new = tests.size();
    auto refuse = [&](std::size_t line, std::string why) {
        tests.resize(first_new);
        error = {line, std::move(why)};
        return false;
    };
    const std::string& header = results_header_names();
    std::size_t at = 0, line = 0;
    std::optional<BlockReader> blocks;
    std::size_t fields = column_count;
    Row row;
    std::string why;
    while (at < text.size()) {
        ++line;
        const std::size_t newline = text.find('\n', at);
        std::string_view content = text.substr(at, newline == std::string_view::npos ? text.size() - at : newline - at);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        if (newline == std::string_view::npos) {
            // A text of one line is a results file's header cut short only
            // when it begins as the header does.
            if (line == 1 && std::string_view(results_header_names(true)).substr(0, content.size()) != content)
                return refuse(1, "the first row is not the header of a knifeedge results file");
            return refuse(line, "the last row has no line end (a cut file)");
        }
        at = newline + 1;
        if (line == 1) {
            const bool with_source = content == results_header_names(true);
            if (content != header && !with_source)
                return refuse(1, "the first row is not the header of a knifeedge results file");
            if (with_source) ++fields;
            blocks.emplace(file, tests, with_source);
            continue;
        }
        if (content.find('\0') != std::string_view::npos) return refuse(line, "a NUL byte in the row");
        if (!split(content, row, fields, why) || !blocks->add(row, line, why)) return refuse(line, why);
    }
    if (line == 0) return refuse(1, "an empty file, not a knifeedge results file");
    if (!blocks->finish(why)) return refuse(line, why);
    return true;
}

}  // namespace knifeedge::analysis
