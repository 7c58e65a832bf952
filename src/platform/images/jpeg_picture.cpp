// JPEG through libjpeg-turbo, loaded with dlopen by its file name the first
// time a JPEG is read: its header (and the APP1 Exif block for the
// orientation), the DCT scale, the rows as 8-bit grey.  Every libjpeg
// warning (a cut file, a damaged stream) is taken as an error, and the
// library may use at most 256 MiB, so that a huge progressive file is
// refused rather than decoded whole.
#include <dlfcn.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <type_traits>

#include <jpeglib.h>

#include "platform/images/picture_kinds.h"

// Decodes a JPEG held in memory into 8-bit grey rows and finds the orientation in its Exif block.
// The decoder takes its functions from a table filled once by dlopen, reads the header, picks a
// scale and then pulls the rows one at a time. libjpeg reports errors through callbacks, which
// here jump back into decode_jpeg, where the decoder is destroyed and the message becomes the
// reason.
#define KNIFEEDGE_STRING(x) #x
#define KNIFEEDGE_VALUE(x) KNIFEEDGE_STRING(x)

namespace knifeedge {

namespace {

// The number comes from the header, so that 62 gives libjpeg.so.62 and the structures match the
// library.
constexpr const char* library_file = "libjpeg.so." KNIFEEDGE_VALUE(JPEG_LIB_VERSION);
constexpr long max_decoder_memory = 256L << 20;
// A 100-megapixel camera's side is about 12,000 px.
constexpr long long max_side_px = 20000;

struct JpegLibrary {
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create_decompress = nullptr;
    decltype(&jpeg_destroy_decompress) destroy_decompress = nullptr;
    decltype(&jpeg_mem_src) mem_src = nullptr;
    decltype(&jpeg_save_markers) save_markers = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_start_decompress) start_decompress = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_finish_decompress) finish_decompress = nullptr;
    std::string error;
};

// Filled on the first call; a failure is kept in `error`, so later calls report it without another
// dlopen.
const JpegLibrary& loaded_library() {
    static const JpegLibrary library = [] {
        JpegLibrary l;
        // Never closed: the functions stay valid for the whole run.
        void* handle = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            l.error = std::string("no JPEG without ") + library_file + " (" + (reason ? reason : "not found") + ")";
            return l;
        }
        auto load = [&](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
            // Only the first missing function is named.
            if (slot == nullptr && l.error.empty()) l.error = std::string(library_file) + " lacks " + name;
        };
        load(l.std_error, "jpeg_std_error");
        load(l.create_decompress, "jpeg_CreateDecompress");
        load(l.destroy_decompress, "jpeg_destroy_decompress");
        load(l.mem_src, "jpeg_mem_src");
        load(l.save_markers, "jpeg_save_markers");
        load(l.read_header, "jpeg_read_header");
        load(l.start_decompress, "jpeg_start_decompress");
        load(l.read_scanlines, "jpeg_read_scanlines");
        load(l.finish_decompress, "jpeg_finish_decompress");
        return l;
    }();
    return library;
}

// `manager` must stay the first member: libjpeg hands back a pointer to it alone, which error_exit
// casts to the whole struct.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this callback to return. The message is formatted before the jump, while
// the decoder still stands.
[[noreturn]] void error_exit(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorJump*>(info->err);
    error->manager.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings (level -1) stop the decoding too: a cut file is one.
void emit_message(j_common_ptr info, int level) {
    // Levels from 0 up are trace messages and are dropped.
    if (level < 0) error_exit(info);
}

}  // namespace

// Walks the first TIFF directory for the orientation tag; a malformed block counts as upright. The
// 14 bytes asked for are the six of the signature and the eight of the TIFF header, which covers
// the reads up to the directory offset.
int exif_orientation(const unsigned char* data, std::size_t size) {
    if (size < 14 || std::string_view(reinterpret_cast<const char*>(data), 6) != std::string_view("Exif\0\0", 6)) return 1;
    // Offsets inside the block count from here, not from the signature.
    const unsigned char* tiff = data + 6;
    const std::size_t length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    // The bytes 01 12 read as 0x0112 in an MM block, 12 01 in an II block.
    auto u16 = [&](std::size_t at) -> unsigned {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::size_t {
        return little ? std::size_t(tiff[at]) | std::size_t(tiff[at + 1]) << 8 | std::size_t(tiff[at + 2]) << 16 |
                            std::size_t(tiff[at + 3]) << 24
                      : std::size_t(tiff[at]) << 24 | std::size_t(tiff[at + 1]) << 16 | std::size_t(tiff[at + 2]) << 8 |
                            std::size_t(tiff[at + 3]);
    };
    const std::size_t ifd = u32(4);
    if (ifd + 2 > length) return 1;
    const unsigned entries = u16(ifd);
    for (unsigned i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, entry 1 starts
        // at 22.
        const std::size_t at = ifd + 2 + 12 * std::size_t(i);
        if (at + 12 > length) return 1;
        if (u16(at) == 0x0112) {
            // The value follows the tag, type and count; a 16-bit one fills the first two bytes of
            // its field in either byte order.
            const unsigned value = u16(at + 8);
            return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
        }
    }
    return 1;
}

std::optional<EightBitPicture> decode_jpeg(const unsigned char* bytes, std::size_t size, int target_px, std::string& why) {
    const JpegLibrary& jpeg = loaded_library();
    if (!jpeg.error.empty()) {
        why = jpeg.error;
        return std::nullopt;
    }
    jpeg_decompress_struct info{};
    ErrorJump error{};
    // This fills in the default callbacks, so the two replacements have to come after it.
    info.err = jpeg.std_error(&error.manager);
    error.manager.error_exit = error_exit;
    error.manager.emit_message = emit_message;
    // Everything the jump may pass lives outside this frame's registers.
    static thread_local EightBitPicture picture;
    // The object outlives the call, and a move leaves its numbers as they were: without this, an
    // orientation of 6 would carry over to the next upright picture.
    picture = EightBitPicture{};
    // Set before the first call that can fail. `info` starts zeroed, so destroying it works even
    // when creating the decoder is what failed.
    if (setjmp(error.jump)) {
        jpeg.destroy_decompress(&info);
        why = std::string("not a readable JPEG (") + error.message + ")";
        return std::nullopt;
    }
    jpeg.create_decompress(&info, JPEG_LIB_VERSION, sizeof info);
    // The memory manager exists only once the decoder is created, and the limit has to stand
    // before the large buffers are asked for.
    info.mem->max_memory_to_use = max_decoder_memory;
    jpeg.mem_src(&info, bytes, static_cast<unsigned long>(size));
    // Markers are dropped unless asked for before the header is read; 0xFFFF lets a block of any
    // length through whole.
    jpeg.save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg.read_header(&info, TRUE);
    for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1) {
            const int orientation = exif_orientation(m->data, m->data_length);
            // Other data, such as XMP, also comes in APP1 blocks and yields 1, which must not undo
            // an orientation already found.
            if (orientation != 1) picture.orientation = orientation;
        }
    const long long largest = std::max(info.image_width, info.image_height);
    if (largest > max_side_px) {
        jpeg.destroy_decompress(&info);
        why = "a JPEG of " + std::to_string(info.image_width) + " x " + std::to_string(info.image_height) +
              " px is larger than any camera's; at most " + std::to_string(max_side_px) + " px a side";
        return std::nullopt;
    }
    unsigned scale = 8;
    // Rounds 8 * target / largest to the nearest whole eighth. For 4000 px and a target of 1024,
    // 20384 / 8000 gives 2, so the side becomes 1000 px; at 20000 px the quotient is 0 and the
    // clamp makes it 1.
    if (largest > target_px) scale = static_cast<unsigned>(std::clamp<long long>((16LL * target_px + largest) / (2 * largest), 1, 8));
    info.scale_num = scale;
    info.scale_denom = 8;
    // One byte a pixel, as the row addresses below assume.
    info.out_color_space = JCS_GRAYSCALE;
    jpeg.start_decompress(&info);
    // The scaled size is read back from libjpeg, which does its own rounding.
    picture.width_px = static_cast<int>(info.output_width);
    picture.height_px = static_cast<int>(info.output_height);
    picture.grey.assign(static_cast<std::size_t>(picture.width_px) * picture.height_px, 0);
    while (info.output_scanline < info.output_height) {
        // read_scanlines advances output_scanline, so the address is worked out anew for each row.
        JSAMPROW p = picture.grey.data() + static_cast<std::size_t>(info.output_scanline) * picture.width_px;
        jpeg.read_scanlines(&info, &p, 1);
    }
    jpeg.finish_decompress(&info);
    jpeg.destroy_decompress(&info);
    // A static object is not moved by a plain return; without std::move the pixels would be
    // copied.
    return std::move(picture);
}

}  // namespace knifeedge
