// The two-dimensional discrete Fourier transform of a square grid of
// complex samples, rows then columns, over Eigen's FFT module (kissfft,
// header-only, so that the program and the web page compile the same code).
// A transform keeps its plans and its scratch, so one made for a grid size
// transforms any number of grids of that size without allocating.
//
// Layout: row-major, sample (row, column) at row * size + column, the zero
// frequency at index 0 (no shift).  forward is unscaled; inverse divides by
// size^2, so inverse(forward(g)) == g.
#pragma once

#include <complex>
#include <memory>
#include <vector>

namespace knifeedge::optics {

using Sample = std::complex<float>;

class Fft2d {
public:
    // size: a power of two, at least 2.  Throws std::invalid_argument
    // otherwise.
    explicit Fft2d(int size);
    ~Fft2d();
    Fft2d(Fft2d&&) noexcept;
    Fft2d& operator=(Fft2d&&) noexcept;

    int size() const { return size_; }

    // In place over size * size samples.  Rows outside [first_row,
    // end_row) are taken as zero, as they are for a pupil padded with
    // zeros, and their row transforms are skipped.
    void forward(std::vector<Sample>& grid) { forward(grid, 0, size_); }
    void forward(std::vector<Sample>& grid, int first_row, int end_row);
    void inverse(std::vector<Sample>& grid);

    // One-dimensional transforms of `count` consecutive rows starting at
    // `first_row`, in place; the inverse divides by size.  For a product
    // with a mask that depends on the column only, done between the
    // column and the row passes.
    void forward_rows(std::vector<Sample>& grid, int first_row, int count);
    void inverse_rows(std::vector<Sample>& grid, int first_row, int count);
    // The column transforms alone, every column; the inverse divides by size.
    void forward_columns(std::vector<Sample>& grid);
    void inverse_columns(std::vector<Sample>& grid);

private:
    struct Engine;
    int size_;
    std::unique_ptr<Engine> engine_;
    void columns(std::vector<Sample>& grid, bool inverse);
    void rows(std::vector<Sample>& grid, int first_row, int count, bool inverse);
};

// fftshift: the zero frequency from index 0 to the centre (size / 2,
// size / 2) of a square grid, or back (the same swap for even sizes).
void swap_quadrants(std::vector<Sample>& grid, int size);
void swap_quadrants(std::vector<float>& grid, int size);

}  // namespace knifeedge::optics
