#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Message.h"

namespace kinemor {

struct TargetPixels;

constexpr Message kFailedToLockSurface = "Failed to lock surface";
constexpr Message kCaptureNeedsColour = "Screen capture not allowed for less than 16 bit-colour";
constexpr Message kFailedToOpenFile = "Failed to open file";
constexpr std::string_view kCaptureFailureCaption = "Screen Capture failure";

// How pixels of 16, 24 and 32 bits are taken apart into three channels a, b, c (Form) and in
// which order those are written (Order), as the "Capture" section of the settings file keeps
// them. With every value 0 a 5-6-5 target and a 32-bit target with blue in the lowest byte come
// out as blue, green, red, which is what a bitmap file stores.
struct CaptureFormats {
    int d16Form = 0;
    int d16Order = 0;
    int d24Form = 0;  // kept for the settings file; 24-bit pixels have one form only
    int d24Order = 0;
    int d32Form = 0;
    int d32Order = 0;
};

// Size of the picture a capture writes from a target of width x height: full size keeps the rows
// and cuts the width to a multiple of 4; half size takes every second pixel of every second row
// of the width cut to a multiple of 8 and the height cut to a multiple of 2.
struct CaptureSize {
    int width = 0;
    int height = 0;
};
CaptureSize captureSize(int targetWidth, int targetHeight, bool half);

// The three channels of one pixel at p (bitsPerPixel / 8 bytes), ordered for the file.
void captureChannels(const std::uint8_t* p, int bitsPerPixel, const CaptureFormats& formats,
                     std::uint8_t out[3]);

// Writes the pixels as a 24-bit bitmap through a safe save: a file that cannot be created or
// completely written is "Failed to open file" and leaves any earlier file of that name as it
// was. Pixels below 16 bits are refused; a depth other than 16, 24 or 32 gets the header and no
// pixels. Pixels whose rows do not fit their buffer are "Failed to lock surface".
Message writeCapture(const std::filesystem::path& path, const TargetPixels& pixels, bool half,
                     const CaptureFormats& formats);

// True when the four characters before the last four of name (the number of "walk0012.bmp")
// are decimal digits.
bool hasCaptureNumber(std::string_view name);

// Counts that number up by one: 0009 becomes 0010 and 9999 becomes 0000. Returns false when the
// name carries no number (hasCaptureNumber) and leaves it unchanged; wrapped tells whether the
// number ran over from 9999.
bool advanceCaptureNumber(std::string& name, bool& wrapped);

// The first file of a numbered series for a chosen path: the extension (a "." among the last
// four characters) and up to four digits before it are replaced by "0000.bmp", so walk.bmp and
// walk0012.bmp both become walk0000.bmp.
std::string firstCaptureName(std::string_view path);

}  // namespace kinemor
