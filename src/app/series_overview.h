// A picture of what read-images measured: one of the series' pictures with
// its disc and each zone's openings drawn over it, and beside it every
// zone's balance against the knife position with its reading marked.
#pragma once

#include <cstddef>
#include <string>

#include "imaging/grey_image.h"
#include "imaging/series_reading.h"

namespace knifeedge {

// Writes the overview of picture `index` of the series as an RGB PNG at
// `path` (through a temporary file and a rename); false and a one-line
// reason when it cannot.
bool write_series_overview(const std::string& path, const imaging::GreyImage& image, const imaging::SeriesReading& reading,
                           std::size_t index, std::string& error);

}  // namespace knifeedge
