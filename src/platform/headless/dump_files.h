// The files a headless run leaves in its dump folder: for every dump
// NNNN.txt (the screen's text, one line of 80 characters per text row),
// NNNN.fg.txt (each character's colour as a hex digit, "." where there is
// none) and NNNN.png (the screen as shown), numbered from 0001; at the end
// tones.txt, one tone a line: frequency in Hz, a blank, duration in ticks.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace knifeedge {

struct RecordedTone {
    float freq_hz = 0;
    float duration_ticks = 0;
    friend bool operator==(const RecordedTone&, const RecordedTone&) = default;
};

class DumpFolder {
public:
    explicit DumpFolder(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // Creates the folder if it is missing.
    bool prepare(std::string& error);
    // The next numbered dump of the frame.
    bool write_dump(const Frame& frame, std::string& error);
    bool write_tones(const std::vector<RecordedTone>& tones, std::string& error);

    int dumps_written() const { return dumps_written_; }

private:
    std::filesystem::path dir_;
    int dumps_written_ = 0;
};

}  // namespace knifeedge
