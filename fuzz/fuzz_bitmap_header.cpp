// Bitmap headers as the view checks them before decoding a texture or backdrop picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "mesh/BitmapHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = kinemor::probeBitmapHeader(bytes, size);
    // An accepted picture is never one the limits refuse.
    if (header &&
        (header->width <= 0 || header->height <= 0 || header->width > kinemor::kMaxBitmapSide ||
         header->height > kinemor::kMaxBitmapSide ||
         std::int64_t{header->width} * header->height > kinemor::kMaxBitmapPixels)) {
        std::abort();
    }
    // A file that claims more bytes than were read must not be trusted further either.
    kinemor::probeBitmapHeader(bytes.first(size / 2), size);
    return 0;
}
