// Writes the numbered text, colour and picture files of each dump, and the
// list of tones.
#include "platform/headless/dump_files.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#include "platform/headless/dump_png.h"
#include "reduction/shortest_text.h"
#include "screen/screen_text.h"

namespace knifeedge {

namespace {

// Turns a frame or a list of tones into lines of text and writes them as files under one folder.
// The folder has to be prepared first, since opening a file does not make missing directories. The
// text files and the tones go through one writer, which replaces a file of the same name; the
// picture goes through libpng.
bool write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
    // Closing flushes the buffer, so that a write that fails only now still shows in the stream
    // state tested next.
    out.close();
    if (!out) {
        error = path.string() + ": cannot write the file";
        return false;
    }
    return true;
}

}  // namespace

bool DumpFolder::prepare(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_)) {
        error = dir_.string() + ": cannot create the dump folder" + (ec ? " (" + ec.message() + ")" : "");
        return false;
    }
    return true;
}

bool DumpFolder::write_dump(const Frame& frame, std::string& error) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "%04d", dumps_written_ + 1);
    // Counted before anything is written: a dump that fails keeps its number, and after a failed
    // 0002 comes 0003.
    ++dumps_written_;
    const std::filesystem::path base = dir_ / stem;
    // The first failure skips the files after it, so `error` holds its reason.
    return write_lines(base.string() + ".txt", screen_text(frame), error) &&
           write_lines(base.string() + ".fg.txt", screen_colours(frame), error) &&
           write_frame_png(base.string() + ".png", frame, error);
}

bool DumpFolder::write_tones(const std::vector<RecordedTone>& tones, std::string& error) {
    std::vector<std::string> lines;
    for (const auto& t : tones) lines.push_back(shortest_text(t.freq_hz) + " " + shortest_text(t.duration_ticks));
    return write_lines(dir_ / "tones.txt", lines, error);
}

}  // namespace knifeedge
