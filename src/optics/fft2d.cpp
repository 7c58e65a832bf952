// Grid in, its transform out, in place: the row pass transforms each row
// into a scratch row and copies it back; the column pass gathers a block
// of columns into scratch rows (a cache line of each row at a time),
// transforms them and scatters them back.  The plans (twiddles) live in
// the Eigen FFT object and are made once per size and direction.
#include "optics/fft2d.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <unsupported/Eigen/FFT>

namespace knifeedge::optics {

namespace {
// Columns gathered at once: 64 bytes of complex floats.
constexpr int column_block = 8;
}  // namespace

struct Fft2d::Engine {
    Eigen::FFT<float> fft{Eigen::FFT<float>::impl_type(), Eigen::FFT<float>::Unscaled};
    std::vector<Sample> scratch;  // column_block rows of `size`
    std::vector<Sample> out;      // one transformed row
};

Fft2d::Fft2d(int size) : size_(size) {
    if (size < 2 || (size & (size - 1)) != 0) throw std::invalid_argument("FFT size is not a power of two");
    engine_ = std::make_unique<Engine>();
    engine_->scratch.resize(static_cast<std::size_t>(column_block) * size);
    engine_->out.resize(size);
}

Fft2d::~Fft2d() = default;
Fft2d::Fft2d(Fft2d&&) noexcept = default;
Fft2d& Fft2d::operator=(Fft2d&&) noexcept = default;

void Fft2d::rows(std::vector<Sample>& grid, int first_row, int count, bool inverse) {
    const std::size_t n = size_;
    Sample* out = engine_->out.data();
    const float scale = inverse ? 1.0f / static_cast<float>(size_) : 1.0f;
    for (int row = first_row; row < first_row + count; ++row) {
        Sample* data = grid.data() + row * n;
        if (inverse) {
            engine_->fft.inv(out, data, static_cast<Eigen::DenseIndex>(n));
            for (std::size_t i = 0; i < n; ++i) data[i] = out[i] * scale;
        } else {
            engine_->fft.fwd(out, data, static_cast<Eigen::DenseIndex>(n));
            std::copy(out, out + n, data);
        }
    }
}

void Fft2d::columns(std::vector<Sample>& grid, bool inverse) {
    const std::size_t n = size_;
    const int block = std::min(column_block, size_);
    Sample* scratch = engine_->scratch.data();
    Sample* out = engine_->out.data();
    const float scale = inverse ? 1.0f / static_cast<float>(size_) : 1.0f;
    for (std::size_t first = 0; first < n; first += block) {
        for (std::size_t row = 0; row < n; ++row) {
            const Sample* from = grid.data() + row * n + first;
            for (int c = 0; c < block; ++c) scratch[c * n + row] = from[c];
        }
        for (int c = 0; c < block; ++c) {
            Sample* column = scratch + c * n;
            if (inverse) {
                engine_->fft.inv(out, column, static_cast<Eigen::DenseIndex>(n));
                for (std::size_t i = 0; i < n; ++i) column[i] = out[i] * scale;
            } else {
                engine_->fft.fwd(out, column, static_cast<Eigen::DenseIndex>(n));
                std::copy(out, out + n, column);
            }
        }
        for (std::size_t row = 0; row < n; ++row) {
            Sample* to = grid.data() + row * n + first;
            for (int c = 0; c < block; ++c) to[c] = scratch[c * n + row];
        }
    }
}

void Fft2d::forward(std::vector<Sample>& grid, int first_row, int end_row) {
    first_row = std::clamp(first_row, 0, size_);
    end_row = std::clamp(end_row, first_row, size_);
    rows(grid, first_row, end_row - first_row, false);
    columns(grid, false);
}

void Fft2d::inverse(std::vector<Sample>& grid) {
    rows(grid, 0, size_, true);
    columns(grid, true);
}

void Fft2d::forward_rows(std::vector<Sample>& grid, int first_row, int count) { rows(grid, first_row, count, false); }
void Fft2d::inverse_rows(std::vector<Sample>& grid, int first_row, int count) { rows(grid, first_row, count, true); }
void Fft2d::forward_columns(std::vector<Sample>& grid) { columns(grid, false); }
void Fft2d::inverse_columns(std::vector<Sample>& grid) { columns(grid, true); }

namespace {
template <typename T>
void swap_quadrants_of(std::vector<T>& grid, int size) {
    const std::size_t n = size, half = size / 2;
    for (std::size_t row = 0; row < half; ++row) {
        T* top = grid.data() + row * n;
        T* bottom = grid.data() + (row + half) * n;
        std::swap_ranges(top, top + half, bottom + half);
        std::swap_ranges(top + half, top + n, bottom);
    }
}
}  // namespace

void swap_quadrants(std::vector<Sample>& grid, int size) { swap_quadrants_of(grid, size); }
void swap_quadrants(std::vector<float>& grid, int size) { swap_quadrants_of(grid, size); }

}  // namespace knifeedge::optics
