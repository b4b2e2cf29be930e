/*
 * Checks the capture of the view's picture to 24-bit BMP files, in two layers. The first tests
 * call the naming, sizing, channel and writing functions directly and compare strings and raw file
 * bytes. The CaptureSeries tests go through CaptureHarness instead: a request is placed on the
 * scene, ticks of the view carry it out, and the result is read back from the files in the folder,
 * the view's capture frame count and the prompts shown. Each case builds a fresh harness, because
 * device, scene and folder keep their state between ticks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/KeyframeFixture.h"
#include "support/ScratchFolder.h"
#include "view/CaptureWriter.h"
#include "view/ViewHarness.h"

namespace kinemor::test {
namespace {

using ::kinemor::testing::ScratchFolder;
using ::kinemor::testing::ScriptedPrompts;

// A 32-bit target whose pixel (x, y) is blue x, green y, red 0x80, top row first.
TargetPixels gradient(int width, int height) {
    // Rows are packed, with a pitch of width * 4. Coordinates are cut to one byte, so 479 is
    // stored as 223, which is why the pixel checks below mask with 0xFF.
    TargetPixels p{width, height, 32, width * 4, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            p.bytes.insert(p.bytes.end(), {static_cast<std::uint8_t>(x),
                                           static_cast<std::uint8_t>(y), 0x80, 0xFF});
        }
    }
    return p;
}

// Reads four bytes with the lowest first, going from the highest down so that each shift makes
// room for the next; 36 00 00 00 gives 0x36, that is 54.
std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

TEST(CaptureNames, FirstNameOfASeries) {
    struct Case {
        const char* path;
        const char* first;
    };
    // Only the last four digits before .bmp are reset, so 123456 keeps its 12. A name without .bmp
    // has the whole ending appended, which leaves pic.jpeg intact, and the dot in the folder /d.x
    // does not count as an extension.
    for (const Case c :
         {Case{"walk.bmp", "walk0000.bmp"}, Case{"walk0012.bmp", "walk0000.bmp"},
          Case{"/d/take123456.bmp", "/d/take120000.bmp"}, Case{"run", "run0000.bmp"},
          Case{"/d.x/run", "/d.x/run0000.bmp"}, Case{"pic.jpeg", "pic.jpeg0000.bmp"}}) {
        EXPECT_EQ(firstCaptureName(c.path), c.first) << c.path;
    }
}

TEST(CaptureNames, CountingUpOnlyTouchesTheFourDigits) {
    struct Case {
        const char* name;
        bool counted;
        const char* next;
        bool wrapped;
    };
    // Carries stay within the four digits: 0999 becomes 1000, the folder 9 is untouched, and 9999
    // goes to 0000 with the wrap flag set. Names without four digits right before .bmp are refused
    // and must come back unchanged.
    for (const Case c :
         {Case{"walk0000.bmp", true, "walk0001.bmp", false},
          Case{"a0009.bmp", true, "a0010.bmp", false},
          Case{"/x/9/a0999.bmp", true, "/x/9/a1000.bmp", false},
          Case{"shot9999.bmp", true, "shot0000.bmp", true},
          Case{"pose.bmp", false, "pose.bmp", false}, Case{"ab1x.bmp", false, "ab1x.bmp", false},
          Case{"0.bmp", false, "0.bmp", false}}) {
        std::string name = c.name;
        bool wrapped = false;
        EXPECT_EQ(advanceCaptureNumber(name, wrapped), c.counted) << c.name;
        EXPECT_EQ(name, c.next);
        EXPECT_EQ(wrapped, c.wrapped) << c.name;
    }
}

TEST(CaptureWriter, SizesAndExactFileLengths) {
    // Widths are halved first and then cut to a multiple of four: 15 gives 7, then 4. Such a row
    // has a multiple of 12 bytes, so the four-byte alignment of BMP rows needs no padding. Heights
    // are only halved, 481 to 240.
    EXPECT_EQ(captureSize(641, 480, false).width, 640);
    EXPECT_EQ(captureSize(641, 480, true).width, 320);
    EXPECT_EQ(captureSize(641, 481, true).height, 240);
    EXPECT_EQ(captureSize(15, 3, true).width, 4);

    ScratchFolder folder("capture");
    const TargetPixels target = gradient(641, 480);
    ASSERT_FALSE(writeCapture(folder / "full.bmp", target, false, {}));
    ASSERT_FALSE(writeCapture(folder / "half.bmp", target, true, {}));
    const std::string full = ScratchFolder::read(folder / "full.bmp");
    const std::string half = ScratchFolder::read(folder / "half.bmp");
    // 54 header bytes plus 640 * 480 * 3 = 921600 pixel bytes.
    EXPECT_EQ(full.size(), 921654u);
    EXPECT_EQ(half.size(), 54u + 320u * 240u * 3u);
    EXPECT_EQ(full.substr(0, 2), "BM");
    // Offsets and values of the two headers, 14 + 40 bytes, read as 32-bit words. Offset 26 covers
    // two 16-bit fields at once, one plane in the low half and 24 bits per pixel in the high half.
    const std::vector<std::pair<std::size_t, std::uint32_t>> header = {
        {2, 921654}, {6, 0},       {10, 54}, {14, 40}, {18, 640}, {22, 480}, {26, 1 | 24 << 16},
        {30, 0},     {34, 921600}, {38, 0},  {42, 0},  {46, 0},   {50, 0}};
    for (const auto& [at, value] : header)
        EXPECT_EQ(le32(full, at), value) << "offset " << at;
    EXPECT_EQ(le32(half, 18), 320u);
    EXPECT_EQ(le32(half, 22), 240u);

    // The bottom row comes first; pixels are blue, green, red.
    auto pixel = [](const std::string& file, int width, int row, int x) {
        const std::size_t at = 54 + (static_cast<std::size_t>(row) * width + x) * 3;
        return std::vector<int>{static_cast<std::uint8_t>(file[at]),
                                static_cast<std::uint8_t>(file[at + 1]),
                                static_cast<std::uint8_t>(file[at + 2])};
    };
    EXPECT_EQ(pixel(full, 640, 0, 5), (std::vector<int>{5, 479 & 0xFF, 0x80}));
    EXPECT_EQ(pixel(full, 640, 479, 7), (std::vector<int>{7, 0, 0x80}));
    // Half size takes even columns of even rows, row 0 being the top of the target.
    EXPECT_EQ(pixel(half, 320, 239, 3), (std::vector<int>{6, 0, 0x80}));
    // File row 0 is row 239 of the half picture, hence target row 478, and column 3 comes from
    // column 6.
    EXPECT_EQ(pixel(half, 320, 0, 3), (std::vector<int>{6, 478 & 0xFF, 0x80}));
}

TEST(CaptureWriter, ChannelFormsAndOrders) {
    const std::uint8_t p565[2] = {0x1F, 0xF8};  // blue 31 in the low bits, red 31 in the high
    const std::uint8_t p24[3] = {1, 2, 3};
    const std::uint8_t p32[4] = {1, 2, 3, 4};
    struct Case {
        const std::uint8_t* pixel;
        int bits;
        CaptureFormats formats;
        std::vector<int> written;
    };
    // The 16-bit pixel is 0xF81F. With 5-6-5 both ends are 31, written as 31 * 8 = 248; form 1
    // fits 5-5-5, where red is 30 and gives 240; form 2 fits 4-4-4, where 15, 1 and 8 become 240,
    // 16 and 128. An unknown 16-bit form gives black, while an unknown 32-bit order keeps the
    // default. The 32-bit forms choose which of the four bytes is left out.
    const std::vector<Case> cases = {
        {p565, 16, {}, {248, 0, 248}},
        {p565, 16, {.d16Form = 1}, {248, 0, 240}},
        {p565, 16, {.d16Form = 2}, {240, 16, 128}},
        {p565, 16, {.d16Form = 7}, {0, 0, 0}},
        {p24, 24, {}, {3, 2, 1}},
        {p24, 24, {.d24Order = 5}, {1, 2, 3}},
        {p32, 32, {}, {1, 2, 3}},
        {p32, 32, {.d32Form = 1}, {1, 2, 4}},
        {p32, 32, {.d32Form = 2}, {1, 3, 4}},
        {p32, 32, {.d32Form = 3}, {2, 3, 4}},
        {p32, 32, {.d32Order = 1}, {2, 3, 1}},
        {p32, 32, {.d32Order = 2}, {3, 1, 2}},
        {p32, 32, {.d32Order = 3}, {2, 1, 3}},
        {p32, 32, {.d32Order = 4}, {1, 3, 2}},
        {p32, 32, {.d32Order = 5}, {3, 2, 1}},
        {p32, 32, {.d32Order = 9}, {1, 2, 3}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::uint8_t out[3];
        captureChannels(cases[i].pixel, cases[i].bits, cases[i].formats, out);
        EXPECT_EQ((std::vector<int>{out[0], out[1], out[2]}), cases[i].written) << "case " << i;
    }

    // "D16Ordr" 5 exchanges red and blue of a 5-6-5 target.
    const std::uint8_t red565[2] = {0x00, 0xF8};
    std::uint8_t plain[3];
    std::uint8_t swapped[3];
    // The pixel has red alone, since p565 with its equal red and blue could not show an exchange.
    captureChannels(red565, 16, {}, plain);
    captureChannels(red565, 16, {.d16Order = 5}, swapped);
    EXPECT_EQ((std::vector<int>{plain[0], plain[2]}), (std::vector<int>{0, 248}));
    EXPECT_EQ((std::vector<int>{swapped[0], swapped[2]}), (std::vector<int>{248, 0}));
}

TEST(CaptureWriter, RefusalsLeaveNoFile) {
    ScratchFolder folder("capture");
    TargetPixels target = gradient(16, 8);
    EXPECT_EQ(writeCapture(folder / "no" / "such" / "x.bmp", target, false, {}), kFailedToOpenFile);
    target.bitsPerPixel = 8;
    EXPECT_EQ(writeCapture(folder / "low.bmp", target, false, {}), kCaptureNeedsColour);
    // The target is rebuilt because the case before changed its depth; 16 * 8 * 4 = 512 bytes are
    // needed and 100 are left.
    target = gradient(16, 8);
    target.bytes.resize(100);  // rows the buffer does not hold
    EXPECT_EQ(writeCapture(folder / "short.bmp", target, false, {}), kFailedToLockSurface);
    // This has to come before the next case, which does leave a file.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // An unusual depth gets the header alone.
    target = gradient(16, 8);
    target.bitsPerPixel = 48;
    EXPECT_FALSE(writeCapture(folder / "odd.bmp", target, false, {}));
    EXPECT_EQ(std::filesystem::file_size(folder / "odd.bmp"), 54u);
}

// --- captures driven by the view --------------------------------------------------------------

struct CaptureHarness : ViewHarness {
    // The pixels belong to the device, so start() has to come first. load() and the tick after it
    // bring the view past its loading frames, so that a test's first tick can already capture.
    CaptureHarness() {
        start();
        device().pixels = gradient(16, 8);
        load();
        tick();
    }
    // Files in the folder, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    ScratchFolder folder{"series"};
};

// Gives the names a full series should leave, for example take0000.bmp to take0005.bmp for the
// stem take, from 0, count 6.
std::vector<std::string> numbered(const std::string& stem, int from, int count) {
    std::vector<std::string> names;
    for (int i = from; i < from + count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%04d.bmp", stem.c_str(), i);
        names.push_back(text);
    }
    return names;
}

TEST(CaptureSeries, FilesPerAnimationSpeedAndName) {
    struct Case {
        const char* what;
        int frames;  // 0: a static pose
        int speed;
        const char* name;
        std::vector<std::string> files;
    };
    // At * 2 a file stands for two animation frames, so 40 give 20; 3 frames do not fill one step
    // of * 4.
    const std::vector<Case> cases = {
        {"40 frames at * 2", 40, kSpeedTimes2, "walk0000.bmp", numbered("walk", 0, 20)},
        {"single step writes one", 40, kSpeedSingleStep, "walk0000.bmp", {"walk0000.bmp"}},
        {"shorter than a step writes none", 3, kSpeedTimes4, "walk0000.bmp", {}},
        {"a static pose", 0, kSpeedNormal, "pose.bmp", {"pose.bmp"}},
        // A name without a number is never counted up, whatever plays.
        {"unnumbered name", 40, kSpeedNormal, "pose.bmp", {"pose.bmp"}},
        {"a series ends before its number wraps",
         40,
         kSpeedNormal,
         "shot9998.bmp",
         {"shot9998.bmp", "shot9999.bmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureHarness h;
        h.scene.SetSpeed(c.speed);
        if (c.frames > 0)
            fixture::makePerFrame(h.scene.characters[0].animation, c.frames);
        h.scene.requestCapture((h.folder / c.name).string(), false);
        // 60 rounds are more than the longest series needs, so a series that ran on would leave
        // extra files.
        for (int i = 0; i < 60; ++i) {
            h.view.Step();  // single step needs its steps
            h.tick();
        }
        EXPECT_EQ(h.files(), c.files);
        EXPECT_EQ(h.view.captureFrames(), 0);
        EXPECT_TRUE(h.prompts.shown.empty());
    }
}

TEST(CaptureSeries, HalfSizeFromTheHalfChange) {
    CaptureHarness h;
    h.scene.requestCapture((h.folder / "small.bmp").string(), true);
    h.tick();
    EXPECT_EQ(std::filesystem::file_size(h.folder / "small.bmp"), 54u + 8u * 4u * 3u);
}

TEST(CaptureSeries, TheCapturePathIsNotRedirectedByMessagesOrBackdrops) {
    CaptureHarness h;
    fixture::makePerFrame(h.scene.characters[0].animation, 6);
    h.scene.requestCapture((h.folder / "take0000.bmp").string(), false);
    h.tick();
    // Both changes arrive after the first file; the remaining five must still go to the take
    // names, and nothing may be written to sky.bmp.
    h.scene.SetMessage("something else");
    h.scene.addBackdropPicture((h.folder / "sky.bmp").string());
    for (int i = 0; i < 10; ++i)
        h.tick();
    EXPECT_EQ(h.files(), numbered("take", 0, 6));
}

TEST(CaptureSeries, FailuresStopTheSeriesWithOneMessage) {
    struct Case {
        const char* what;
        bool missingFolder;
        bool failReads;
        int bits;
        const char* message;
    };
    for (const Case c : {Case{"folder missing", true, false, 32, "Failed to open file"},
                         Case{"target cannot be read", false, true, 32, "Failed to lock surface"},
                         Case{"too few colours", false, false, 8,
                              "Screen capture not allowed for less than 16 bit-colour"}}) {
        SCOPED_TRACE(c.what);
        CaptureHarness h;
        h.device().failReads = c.failReads;
        h.device().pixels.bitsPerPixel = c.bits;
        fixture::makePerFrame(h.scene.characters[0].animation, 10);
        const auto folder = c.missingFolder ? h.folder / "missing" : h.folder.path();
        h.scene.requestCapture((folder / "walk0000.bmp").string(), false);
        // 12 ticks go past the 10 frames: had the series gone on after its failure, the prompt
        // would be listed more than once.
        for (int i = 0; i < 12; ++i)
            h.tick();
        EXPECT_EQ(h.view.captureFrames(), 0);
        EXPECT_TRUE(h.files().empty());
        EXPECT_EQ(h.prompts.shown,
                  (std::vector<ScriptedPrompts::Shown>{
                      {c.message, "Screen Capture failure", PromptIcon::Warning}}));
    }
}

TEST(CaptureSeries, ALostTargetIsRestoredAndReadAgain) {
    CaptureHarness h;
    // The first read reports a loss. The view reads a second time within the same tick, so one
    // tick is enough for the file and the count is 2.
    h.device().lostReads = 1;
    h.scene.requestCapture((h.folder / "pose.bmp").string(), false);
    h.tick();
    EXPECT_EQ(h.files(), std::vector<std::string>{"pose.bmp"});
    EXPECT_EQ(h.device().reads, 2);
}

}  // namespace
}  // namespace kinemor::test
