// Text in, whole tests out: the text up to its last line end, a byte order
// mark before the header passed over, the header's separator taken for
// every row; each row split into its 23 fields, or 24 in a file with the
// source column, which a fixed-source session's file has
// (results_csv_line), numbers read by value into floats (a decimal comma
// where ";" separates, read_float), so that "0.10" and "0.1" are the same
// number.  A block is the run of rows of one test, zone 1 to zone_count,
// whose mirror, magnification, correction, lambda/n values and source agree
// on every row; the block the text ends in, when its rows are not all
// there, is left out.  A file without the source column holds moving-source
// readings.
#include "analysis/results_reader.h"

#include "analysis/number_text.h"
#include "reduction/results_columns.h"
#include "reduction/results_csv_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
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

using Fields = std::vector<std::string>;

// How the file writes its numbers: the program's own "." between the
// fields' ",", or a spreadsheet's decimal comma between ";".
struct Dialect {
    char separator = ',';
};

// Splits one line (without its line end) into its `count` fields; false
// and why.
bool split(std::string_view line, const Dialect& dialect, std::size_t count, Fields& fields, std::string& why) {
    if (!split_csv_line(line, dialect.separator, count, fields, why)) return false;
    if (fields.size() != count) {
        why = std::to_string(fields.size()) + " fields where a row has " + std::to_string(count) + " (a cut or edited row)";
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

// A number field as a float: a decimal comma, in a file whose fields ";"
// separates, reads as a point.
bool number(std::string_view text, const Dialect& dialect, float& value) {
    if (dialect.separator == ';' && text.find(',') != std::string_view::npos) {
        std::string point(text);
        for (char& c : point)
            if (c == ',') c = '.';
        return read_float(point, value);
    }
    return read_float(text, value);
}

// A whole number field: "3", or by value "3.0" (up to 2^24, where a float
// still holds every whole number).
bool whole(std::string_view text, const Dialect& dialect, int& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc{} && end == text.data() + text.size()) return true;
    float v = 0;
    if (!number(text, dialect, v) || v != std::floor(v) || std::fabs(v) > 16777216.0f) return false;
    value = static_cast<int>(v);
    return true;
}

class BlockReader {
public:
    BlockReader(const std::string& file, const Dialect& dialect, std::vector<TestRecord>& tests, bool with_source)
        : file_(file), dialect_(dialect), tests_(tests), with_source_(with_source) {}

    // One row at `line`; false and why when it does not belong where it stands.
    bool add(const Fields& f, std::size_t line, std::string& why) {
        int test = 0, zone = 0;
        if (!whole(f[c_test], dialect_, test) || test < 1) return fail(why, "the test number " + quoted(f[c_test]) + " is not a whole number above 0");
        if (!whole(f[c_zone], dialect_, zone)) return fail(why, "the zone " + quoted(f[c_zone]) + " is not a whole number");
        float v[column_count] = {};
        for (std::size_t c = c_diameter; c < column_count; ++c) {
            if (c == c_zone || c == c_time) continue;
            const bool may_be_empty = c == c_surface || c == c_wavefront;
            if (may_be_empty && f[c].empty()) continue;
            if (!number(f[c], dialect_, v[c]))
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
            t.time = f[c_time];
            t.utc_s = utc_seconds(t.time);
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
            surface_ = t.surface_lambda_n;
            wavefront_ = t.wavefront_lambda_n;
        } else {
            if (!open_block || zone != next_zone_) return fail(why, "zone " + std::to_string(zone) + " where the block " + (open_block ? "goes on with zone " + std::to_string(next_zone_) : std::string("starts with zone 1")));
            const TestRecord& t = *current_;
            const Run& run = t.run;
            auto same = [](const std::optional<float>& kept, bool empty, float value) {
                return empty ? !kept : kept && same_bits(*kept, value);
            };
            if (test != t.test || f[c_time] != t.time || !same_bits(v[c_diameter], run.mirror.diameter) ||
                !same_bits(v[c_focal], run.mirror.focal_length) || !same_bits(v[c_conic], run.mirror.conic_constant) ||
                !same_bits(v[c_zones], run.mirror.zone_count) ||
                !same_bits(v[c_magnification], run.values.vertical_magnification) ||
                !same_bits(v[c_correction], run.summary.correction) ||
                !same(surface_, f[c_surface].empty(), v[c_surface]) ||
                !same(wavefront_, f[c_wavefront].empty(), v[c_wavefront]) || source != run.source)
                return fail(why, "zone " + std::to_string(zone) + " does not repeat its block's test, time, mirror, magnification, correction, lambda/n and source");
        }
        for (const auto& [c, column] : zone_columns) (current_->run.zones.*column)[zone] = v[c];
        current_->run.summary.edge_height = v[c_height];
        ++next_zone_;
        return true;
    }

    // At the end of the text: false and why when the last block is
    // unfinished, and the line of its first row.
    bool finish(std::string& why, std::size_t& first_line) const {
        if (!current_ || next_zone_ > current_zones_) return true;
        first_line = current_->line;
        return fail(why, "test " + std::to_string(current_->test) + " ends after zone " + std::to_string(next_zone_ - 1) +
                             " of " + std::to_string(current_zones_));
    }

    // Leaves the unfinished last block out.
    void drop_unfinished() {
        tests_.pop_back();
        current_ = nullptr;
    }

private:
    static bool fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

    const std::string& file_;
    const Dialect& dialect_;
    std::vector<TestRecord>& tests_;
    bool with_source_;
    TestRecord* current_ = nullptr;
    int current_zones_ = 0, next_zone_ = 1;
    std::optional<float> surface_, wavefront_;
};

}  // namespace

bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error,
                  LeftOut& left_out) {
    const std::size_t first_new = tests.size();
    left_out = {};
    auto refuse = [&](std::size_t line, std::string why) {
        tests.resize(first_new);
        left_out = {};
        error = {line, std::move(why)};
        return false;
    };
    if (text.empty()) return refuse(1, "an empty file, not a knifeedge results file");
    if (text.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) text.remove_prefix(utf8_byte_order_mark.size());
    // Only whole lines are read: what follows the last line end is a line
    // cut short, or one still being written.
    const std::size_t last_newline = text.rfind('\n');
    const std::size_t whole_size = last_newline == std::string_view::npos ? 0 : last_newline + 1;
    const std::string_view cut = text.substr(whole_size);
    text = text.substr(0, whole_size);
    auto line_of = [](std::string_view rest) {
        const std::size_t newline = rest.find('\n');
        std::string_view content = rest.substr(0, newline);
        if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
        return content;
    };
    if (text.empty()) {
        // The header itself cut short: a results file only when it begins
        // as the header does, in either separator, its quotes aside (or
        // as the byte order mark does).
        std::string start;
        for (const char c : line_of(cut))
            if (c != '"') start += c;
        const std::string& names = results_header_names(true);
        std::string semicolons = names;
        for (char& c : semicolons)
            if (c == ',') c = ';';
        if (names.compare(0, start.size(), start) != 0 && semicolons.compare(0, start.size(), start) != 0 &&
            utf8_byte_order_mark.substr(0, start.size()) != start)
            return refuse(1, "the first row is not the header of a knifeedge results file");
        left_out = {1, "the header row has no line end"};
        return true;
    }
    const std::optional<ResultsHeader> header = results_header(line_of(text));
    if (!header) return refuse(1, "the first row is not the header of a knifeedge results file");
    const Dialect dialect{header->separator};
    const std::size_t fields_per_row = column_count + (header->with_source ? 1 : 0);
    std::size_t at = text.find('\n') + 1, line = 1;
    BlockReader blocks(file, dialect, tests, header->with_source);
    Fields fields;
    std::string why;
    while (at < text.size()) {
        ++line;
        const std::string_view content = line_of(text.substr(at));
        at = text.find('\n', at) + 1;
        if (content.find('\0') != std::string_view::npos) return refuse(line, "a NUL byte in the row");
        if (!split(content, dialect, fields_per_row, fields, why) || !blocks.add(fields, line, why)) return refuse(line, why);
    }
    std::size_t first_line = 0;
    if (!blocks.finish(why, first_line)) {
        blocks.drop_unfinished();
        left_out = {first_line, why + (cut.empty() ? "" : ", and its last row has no line end")};
    } else if (!cut.empty()) {
        left_out = {line + 1, "the last row has no line end"};
    }
    return true;
}

bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error) {
    LeftOut left_out;
    return read_results(text, file, tests, error, left_out);
}

std::string left_out_line(const std::string& file, const LeftOut& left_out) {
    return file + ":" + std::to_string(left_out.line) + ": left out, a cut file or one still being written: " +
           left_out.why;
}

}  // namespace knifeedge::analysis
