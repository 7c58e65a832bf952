// End-to-end sessions: runs the built knifeedge binary headless on a key
// text (in the key-file language) in a fresh temporary folder and collects
// what it left there: the exit status, standard error, every dump (text
// rows, colour rows, picture) in order and the tones.  Also a PNG reader, so
// that tests can check pixels of a dumped picture.
//
//   const auto s = knifeedge::e2e::run_session("<shot>\n5");
//   EXPECT_EQ(s.exit_status, 0) << s.report();
//   EXPECT_TRUE(row_is(s.dumps.at(0), 3, "Hello")) ;  // prints the grid on failure
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_wait.h"
#include "temp_files.h"

extern char** environ;

namespace knifeedge::e2e {

// ---------------------------------------------------------------- PNG files

struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes, row by row

    std::array<std::uint8_t, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
    }
};

using Rgb8 = std::array<std::uint8_t, 3>;

// Any PNG file as 8-bit RGB; nullopt (and the reason in `error`) if it
// cannot be read.
inline std::optional<Png> read_png(const std::string& path, std::string* error = nullptr) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        if (error) *error = path + ": " + image.message;
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    Png png;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    png.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, png.rgb.data(), 0, nullptr) == 0) {
        if (error) *error = path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return png;
}

// ---------------------------------------------------------------- dumps

// A UTF-8 line split into its characters.
inline std::vector<std::string> characters_of(std::string_view utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        out.emplace_back(utf8.substr(i, n));
        i += n;
    }
    return out;
}

struct Dump {
    std::vector<std::string> text;     // one UTF-8 line of 80 characters per text row
    std::vector<std::string> colours;  // same shape: hex digit of each character's colour, "." for none
    std::string text_path;             // NNNN.txt
    std::string png_path;              // NNNN.png

    int rows() const { return static_cast<int>(text.size()); }
    // Row r, from 1; empty when there is no such row.
    std::string row(int r) const { return r >= 1 && r <= rows() ? text[static_cast<std::size_t>(r - 1)] : std::string(); }
    // `length` characters of row r from column c (both from 1).
    std::string cells(int r, int c, int length) const {
        const auto chars = characters_of(row(r));
        std::string out;
        for (int k = c; k < c + length && k >= 1 && k <= static_cast<int>(chars.size()); ++k) out += chars[static_cast<std::size_t>(k - 1)];
        return out;
    }
    // The colour digit of the cell (row, column from 1), '\0' outside.
    char colour_at(int r, int c) const {
        if (r < 1 || r > static_cast<int>(colours.size())) return '\0';
        const auto& line = colours[static_cast<std::size_t>(r - 1)];
        return c >= 1 && c <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(c - 1)] : '\0';
    }
    // The first row (from 1) holding `needle`, if any.
    std::optional<int> find_row(std::string_view needle) const {
        for (int r = 1; r <= rows(); ++r)
            if (row(r).find(needle) != std::string::npos) return r;
        return std::nullopt;
    }
    // The whole grid, one numbered line per row, text and colours side by side.
    std::string grid() const {
        std::ostringstream out;
        for (int r = 1; r <= rows(); ++r) {
            out << (r < 10 ? " " : "") << r << "|" << row(r) << "|";
            if (r <= static_cast<int>(colours.size())) out << "  " << colours[static_cast<std::size_t>(r - 1)];
            out << "\n";
        }
        return out.str();
    }
};

inline void PrintTo(const Dump& d, std::ostream* os) { *os << "\n" << d.grid(); }

struct Tone {
    float freq_hz = 0;
    float duration_ticks = 0;
    friend bool operator==(const Tone&, const Tone&) = default;
};

inline void PrintTo(const Tone& t, std::ostream* os) { *os << "{" << t.freq_hz << " Hz, " << t.duration_ticks << " ticks}"; }

// Row r of the dump reads `expected`, padded with blanks to 80 characters.
inline ::testing::AssertionResult row_is(const Dump& d, int r, std::string_view expected) {
    std::string padded(expected);
    const auto length = characters_of(expected).size();
    if (length < 80) padded.append(80 - length, ' ');
    if (d.row(r) == padded) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << r << " reads\n  |" << d.row(r) << "|\nnot\n  |" << padded
                                         << "|\nscreen:\n" << d.grid();
}

// Row r holds `needle` somewhere.
inline ::testing::AssertionResult row_contains(const Dump& d, int r, std::string_view needle) {
    if (d.row(r).find(needle) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << r << " does not hold \"" << needle << "\"\nscreen:\n" << d.grid();
}

// Some row holds `needle`.
inline ::testing::AssertionResult screen_contains(const Dump& d, std::string_view needle) {
    if (d.find_row(needle)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no row holds \"" << needle << "\"\nscreen:\n" << d.grid();
}

// The colour digits of row r from column c on are `expected`.
inline ::testing::AssertionResult colours_are(const Dump& d, int r, int c, std::string_view expected) {
    std::string got;
    for (std::size_t k = 0; k < expected.size(); ++k) got += d.colour_at(r, c + static_cast<int>(k));
    if (got == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colours of row " << r << " from column " << c << " are \"" << got
                                         << "\", not \"" << expected << "\"\nscreen:\n" << d.grid();
}

// ---------------------------------------------------------------- sessions

struct Session {
    int exit_status = -1;  // -1: killed or did not start
    std::string stdout_text;
    std::string stderr_text;
    std::vector<Dump> dumps;  // in order: one per <shot>, then the final one
    std::vector<Tone> tones;
    bool tones_listed = false;  // tones.txt was written
    std::filesystem::path dir;  // the session's folder, removed with it

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    Session(Session&& o) noexcept { *this = std::move(o); }
    Session& operator=(Session&& o) noexcept {
        exit_status = o.exit_status;
        stdout_text = std::move(o.stdout_text);
        stderr_text = std::move(o.stderr_text);
        dumps = std::move(o.dumps);
        tones = std::move(o.tones);
        tones_listed = o.tones_listed;
        dir = std::move(o.dir);
        o.dir.clear();
        return *this;
    }
    ~Session() {
        std::error_code ec;
        if (!dir.empty() && std::getenv("KNIFEEDGE_KEEP_SESSIONS") == nullptr) std::filesystem::remove_all(dir, ec);
    }

    const Dump& last() const { return dumps.back(); }
    // Exit status, standard error and every dump's grid, for failure messages.
    std::string report() const {
        std::ostringstream out;
        out << "exit status " << exit_status << "\nstderr: " << stderr_text << "\n";
        for (std::size_t i = 0; i < dumps.size(); ++i) out << "dump " << i + 1 << ":\n" << dumps[i].grid();
        return out.str();
    }
};

namespace detail {

inline std::string read_file(const std::filesystem::path& path) { return testing::contents(path); }

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A new folder that the caller removes (a Session removes its own).
inline std::filesystem::path fresh_dir() { return testing::make_temp_folder(); }

}  // namespace detail

// Runs the binary with `args` and stdout/stderr caught in `dir`; the exit
// status, or -1 if it had to be killed after `timeout`.  `usage`, when
// given, gets what the run cost.
inline int run_binary(const std::vector<std::string>& args, const std::filesystem::path& dir, std::string& out,
                      std::string& err, std::chrono::seconds timeout = std::chrono::seconds(120),
                      rusage* usage = nullptr) {
    const auto out_path = dir / "stdout.log";
    const auto err_path = dir / "stderr.log";
    std::vector<std::string> argv_s = {KNIFEEDGE_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        err = std::string("cannot start ") + argv[0];
        return -1;
    }
    const std::optional<int> status = testing::wait_within(pid, timeout, std::chrono::milliseconds(2), usage);
    out = detail::read_file(out_path);
    err = detail::read_file(err_path);
    if (!status) {
        err += "\n(killed after " + std::to_string(timeout.count()) + " s)";
        return -1;
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// Runs `knifeedge --headless --keys <keys file> --dump <dir>` on `keys`,
// written in the key-file language, and collects what the run left; `more`
// are further arguments.
inline Session run_session(std::string_view keys, const std::vector<std::string>& more = {}) {
    Session s;
    s.dir = detail::fresh_dir();
    const auto keys_path = s.dir / "keys.txt";
    const auto dump_dir = s.dir / "dump";
    {
        std::ofstream k(keys_path, std::ios::binary);
        k << keys;
    }
    std::vector<std::string> args = {"--headless", "--keys", keys_path.string(), "--dump", dump_dir.string()};
    args.insert(args.end(), more.begin(), more.end());
    s.exit_status = run_binary(args, s.dir, s.stdout_text, s.stderr_text);
    for (int n = 1;; ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%04d", n);
        const auto base = dump_dir / stem;
        const std::filesystem::path text_path = base.string() + ".txt";
        if (!std::filesystem::exists(text_path)) break;
        Dump d;
        d.text_path = text_path.string();
        d.png_path = base.string() + ".png";
        d.text = detail::lines_of(detail::read_file(text_path));
        d.colours = detail::lines_of(detail::read_file(base.string() + ".fg.txt"));
        s.dumps.push_back(std::move(d));
    }
    const auto tones_path = dump_dir / "tones.txt";
    s.tones_listed = std::filesystem::exists(tones_path);
    for (const auto& line : detail::lines_of(detail::read_file(tones_path))) {
        char* end = nullptr;
        Tone t;
        t.freq_hz = std::strtof(line.c_str(), &end);
        t.duration_ticks = std::strtof(end, nullptr);
        s.tones.push_back(t);
    }
    return s;
}

}  // namespace knifeedge::e2e
