// The ways a phone's camera spoils a shadowgram, for the tests: vignetting
// (the corners 30 % darker), dust specks at fixed places of the sensor, a
// Gaussian blur, photon noise at 8 bits (Poisson in units of one level) and
// a JPEG round trip at quality 75 through libjpeg-turbo.
#pragma once

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "imaging/grey_image.h"

namespace knifeedge::imaging::test {

struct Speck {
    double x_px, y_px, radius_px, depth;  // depth: the fraction of light taken at the centre
};

// `count` specks over the picture, the same for every seed's series.
inline std::vector<Speck> dust_specks(int width, int height, int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Speck> specks;
    for (int i = 0; i < count; ++i)
        specks.push_back({unit(random) * width, unit(random) * height, 2 + 4 * unit(random), 0.3 + 0.4 * unit(random)});
    return specks;
}

inline void vignette(GreyImage& image, double corner_loss) {
    const double cx = 0.5 * (image.width_px - 1), cy = 0.5 * (image.height_px - 1);
    const double corner2 = cx * cx + cy * cy;
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x)
            image.at(x, y) *= static_cast<float>(1 - corner_loss * ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / corner2);
}

inline void add_dust(GreyImage& image, const std::vector<Speck>& specks) {
    for (const Speck& s : specks) {
        const int x0 = std::max(0, static_cast<int>(s.x_px - 3 * s.radius_px));
        const int x1 = std::min(image.width_px - 1, static_cast<int>(s.x_px + 3 * s.radius_px));
        const int y0 = std::max(0, static_cast<int>(s.y_px - 3 * s.radius_px));
        const int y1 = std::min(image.height_px - 1, static_cast<int>(s.y_px + 3 * s.radius_px));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double r2 = ((x - s.x_px) * (x - s.x_px) + (y - s.y_px) * (y - s.y_px)) / (s.radius_px * s.radius_px);
                image.at(x, y) *= static_cast<float>(1 - s.depth * std::exp(-0.5 * r2));
            }
    }
}

inline void blur(GreyImage& image, double sigma_px) {
    const int half = static_cast<int>(std::ceil(3 * sigma_px));
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        kernel.push_back(std::exp(-0.5 * i * i / (sigma_px * sigma_px)));
        sum += kernel.back();
    }
    for (double& k : kernel) k /= sum;
    GreyImage pass(image.width_px, image.height_px);
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) {
            double v = 0;
            for (int i = -half; i <= half; ++i)
                v += kernel[static_cast<std::size_t>(i + half)] * image.at(std::clamp(x + i, 0, image.width_px - 1), y);
            pass.at(x, y) = static_cast<float>(v);
        }
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) {
            double v = 0;
            for (int i = -half; i <= half; ++i)
                v += kernel[static_cast<std::size_t>(i + half)] * pass.at(x, std::clamp(y + i, 0, image.height_px - 1));
            image.at(x, y) = static_cast<float>(v);
        }
}

// Poisson photon noise with one photon a level, then 8 bits.
inline std::vector<std::uint8_t> expose_8bit(const GreyImage& image, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(image.grey.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const double mean = std::max(0.0f, image.grey[i]);
        const double photons = mean > 0 ? std::poisson_distribution<int>(mean)(random) : 0;
        bytes[i] = static_cast<std::uint8_t>(std::clamp(photons, 0.0, 255.0));
    }
    return bytes;
}

// A grey JPEG of `width` x `height` at `quality`, in memory, compressed a
// row at a time (`row_of(y, row)` fills row y), with an APP1 Exif block
// that asks for `orientation` (none for 0).
template <class RowOf>
std::vector<unsigned char> grey_jpeg(int width, int height, int quality, RowOf row_of, int orientation = 0) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (orientation > 0) {
        // "Exif\0\0", a little-endian TIFF header, one IFD entry: 0x0112
        // SHORT 1 value.
        const unsigned char exif[] = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1,
                                      0, 0, 0, static_cast<unsigned char>(orientation), 0, 0, 0, 0, 0, 0, 0};
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif, sizeof exif);
    }
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    while (info.next_scanline < info.image_height) {
        row_of(static_cast<int>(info.next_scanline), row);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<unsigned char> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// A grey JPEG of the bytes at `quality`, in memory.
inline std::vector<unsigned char> jpeg_bytes(const std::vector<std::uint8_t>& bytes, int width, int height, int quality) {
    return grey_jpeg(width, height, quality, [&](int y, std::vector<unsigned char>& row) {
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row.begin());
    });
}

inline GreyImage jpeg_decoded(const std::vector<unsigned char>& file) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&info);
    GreyImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    std::vector<unsigned char> row(info.output_width);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW p = row.data();
        jpeg_read_scanlines(&info, &p, 1);
        for (int x = 0; x < image.width_px; ++x) image.at(x, y) = row[static_cast<std::size_t>(x)];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

// The camera's file: the same spoiling, the levels encoded in sRGB as a
// phone writes them (255 for `full` in linear light), as a JPEG.
inline std::vector<unsigned char> phone_jpeg(GreyImage image, const std::vector<Speck>& specks, unsigned seed, double full = 255) {
    vignette(image, 0.30);
    add_dust(image, specks);
    blur(image, 1.5);
    std::vector<std::uint8_t> bytes = expose_8bit(image, seed);
    for (std::uint8_t& b : bytes) {
        const double v = std::min(1.0, b / full);
        const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        b = static_cast<std::uint8_t>(std::lround(255 * encoded));
    }
    return jpeg_bytes(bytes, image.width_px, image.height_px, 75);
}

// All of it, in the order the light meets it.
inline GreyImage as_a_phone_takes_it(GreyImage image, const std::vector<Speck>& specks, unsigned seed) {
    vignette(image, 0.30);
    add_dust(image, specks);
    blur(image, 1.5);
    const std::vector<std::uint8_t> bytes = expose_8bit(image, seed);
    return jpeg_decoded(jpeg_bytes(bytes, image.width_px, image.height_px, 75));
}

}  // namespace knifeedge::imaging::test
