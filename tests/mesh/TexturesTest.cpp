/*
 * Checks how a picture becomes a texture on a mesh: the surface size and pixel format picked from
 * the device's capabilities, the copy of the pixels, and what is left after a failed load. A
 * recording device lists the surfaces it is asked to create, and the tests compare that list with
 * the mesh's texture and texturePath. The path outlives the surface: releasing textures drops the
 * surfaces but keeps the paths, and a reload works from them. Slot loading comes last, where one
 * function takes both mesh files and pictures.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "mesh/Textures.h"
#include "skeleton/Skeleton.h"
#include "support/MeshFixture.h"
#include "support/RecordingDevice.h"

namespace kinemor {
namespace {

using test::RecordingDevice;
using test::RecordingSurface;

constexpr TextureFormat kRgb16{16};
constexpr TextureFormat kRgb24{24};
constexpr TextureFormat kRgb32{32};

// A picture whose every pixel is distinct, so a copy to the wrong place shows.
Bitmap picture(int width, int height) {
    Bitmap b;
    b.width = width;
    b.height = height;
    b.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // Bytes run from 1 to 250 and start again, so none is 0 and a 0 found in a surface marks a
    // place the copy did not reach.
    for (std::size_t i = 0; i < b.rgb.size(); ++i)
        b.rgb[i] = static_cast<std::uint8_t>(1 + i % 250);
    return b;
}

// Builds a device that knows one 100 by 60 picture, tex.bmp. Its sides differ and neither is a
// power of two, so both size demands change the result.
RecordingDevice deviceWith(std::vector<TextureFormat> formats, bool powerOfTwo = false,
                           bool square = false) {
    RecordingDevice device;
    device.caps = DeviceCapabilities{false, powerOfTwo, square, std::move(formats)};
    device.bitmaps["tex.bmp"] = picture(100, 60);
    return device;
}

// Needs a mesh whose texture has been loaded, since the pointer is dereferenced unchecked. A
// surface of another type makes the cast throw std::bad_cast.
const RecordingSurface& surfaceOf(const Mesh& mesh) {
    return dynamic_cast<const RecordingSurface&>(*mesh.texture);
}

TEST(TexturesTest, SurfaceSizeFollowsTheDeviceDemands) {
    struct Case {
        bool powerOfTwo, square;
        int width, height;
    };
    // With powers of two, 100 rounds up to 128 and 60 to 64; square then raises the shorter side
    // to the longer, giving 128 by 128. Square alone gives 100 by 100 without rounding.
    for (const Case c : {Case{false, false, 100, 60}, Case{true, false, 128, 64},
                         Case{true, true, 128, 128}, Case{false, true, 100, 100}}) {
        SCOPED_TRACE(::testing::Message() << "pow2 " << c.powerOfTwo << " square " << c.square);
        RecordingDevice device = deviceWith({kRgb16}, c.powerOfTwo, c.square);
        Mesh mesh;
        ASSERT_EQ(loadTexture(mesh, "tex.bmp", device, 0), std::nullopt);
        ASSERT_EQ(device.createdSurfaces.size(), 1u);
        EXPECT_EQ(device.createdSurfaces[0].width, c.width);
        EXPECT_EQ(device.createdSurfaces[0].height, c.height);
        EXPECT_EQ(device.createdSurfaces[0].format, kRgb16);
    }
    EXPECT_EQ(textureSize(1, 1, true, false).width, 1);
    EXPECT_EQ(textureSize(64, 65, true, false).height, 128);
    // A zero side stays zero even when a square of powers of two is asked for; the height of 5
    // does not pull the width up.
    EXPECT_EQ(textureSize(0, 5, true, true).width, 0);
}

TEST(TexturesTest, PictureLandsInTheTopLeftCornerOfALargerSurface) {
    RecordingDevice device = deviceWith({kRgb16}, true);
    Mesh mesh;
    ASSERT_EQ(loadTexture(mesh, "tex.bmp", device, 0), std::nullopt);
    const RecordingSurface& surface = surfaceOf(mesh);
    const Bitmap& source = device.bitmaps["tex.bmp"];
    auto at = [](const std::vector<std::uint8_t>& rgb, int rowWidth, int x, int y) {
        return rgb[(static_cast<std::size_t>(y) * rowWidth + x) * 3];
    };
    // The last source pixel: byte (59 * 128 + 99) * 3 = 22953 of the surface must equal byte 17997
    // of the source, which is 1 + 17997 % 250 = 248. A copy that ignored the wider rows of the
    // surface would leave 0 there.
    EXPECT_EQ(at(surface.rgb, 128, 99, 59), at(source.rgb, 100, 99, 59));
    EXPECT_EQ(at(surface.rgb, 128, 0, 30), at(source.rgb, 100, 0, 30));
    EXPECT_EQ(at(surface.rgb, 128, 100, 0), 0);
    EXPECT_EQ(at(surface.rgb, 128, 0, 60), 0);
}

// Mode 0 asks for 16 bits, 1 for 24, 2 for 32, and 3 takes 24 or 32, whichever the device lists
// first. Mode 7 acts like 0 here. A format of the right depth with the alpha, FourCC or bump flag
// does not count, so a device offering nothing else makes the load fail.
TEST(TexturesTest, TextureModeChoosesTheFirstOfferedFormatOfItsDepth) {
    const TextureFormat alpha32{32, false, false, false, true};
    const TextureFormat luminance16{16, true};
    const TextureFormat bump24{24, false, true};
    const TextureFormat fourCC32{32, false, false, true};
    struct Case {
        int mode;
        std::vector<TextureFormat> offered;
        // Empty when nothing on offer suits the mode; then the load must fail without creating a
        // surface.
        std::optional<int> bits;
    };
    const std::vector<Case> cases = {
        {3, {kRgb32, kRgb24}, 32},
        {3, {kRgb24, kRgb32}, 24},
        {3, {kRgb16}, std::nullopt},
        {1, {kRgb32, kRgb24}, 24},
        {2, {kRgb24, kRgb32}, 32},
        {0, {kRgb24, kRgb16}, 16},
        {7, {kRgb24, kRgb16}, 16},
        {-1, {kRgb32}, std::nullopt},
        {2, {alpha32, fourCC32}, std::nullopt},
        {0, {luminance16, kRgb16}, 16},
        {1, {bump24}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        RecordingDevice device = deviceWith(c.offered);
        Mesh mesh;
        const Message message = loadTexture(mesh, "tex.bmp", device, c.mode);
        if (c.bits) {
            ASSERT_EQ(message, std::nullopt);
            ASSERT_EQ(device.createdSurfaces.size(), 1u);
            EXPECT_EQ(device.createdSurfaces[0].format.bitsPerPixel, *c.bits);
            EXPECT_FALSE(device.createdSurfaces[0].format.alpha);
        } else {
            EXPECT_EQ(message, "Failed to load texture");
            EXPECT_TRUE(device.createdSurfaces.empty());
            EXPECT_EQ(mesh.texture, nullptr);
        }
    }
}

TEST(TexturesTest, HardwareDevicesManageTheirTextures) {
    for (const bool hardware : {false, true}) {
        RecordingDevice device = deviceWith({kRgb16});
        device.caps->hardware = hardware;
        Mesh mesh;
        ASSERT_EQ(loadTexture(mesh, "tex.bmp", device, 0), std::nullopt);
        EXPECT_EQ(device.createdSurfaces.at(0).managed, hardware);
    }
}

// Each case loads a good texture first and only then spoils the device, which shows that the
// failing call drops the earlier texture instead of leaving it beside a path it does not belong
// to.
TEST(TexturesTest, FailedLoadsLeaveNoTextureAndKeepThePath) {
    struct Case {
        const char* what;
        void (*spoil)(RecordingDevice&);
        const char* path;
    };
    const Case cases[] = {
        {"missing picture", [](RecordingDevice&) {}, "missing.bmp"},
        {"no capabilities", [](RecordingDevice& d) { d.caps.reset(); }, "tex.bmp"},
        {"surface refused", [](RecordingDevice& d) { d.refuseSurfaces = true; }, "tex.bmp"},
        {"empty picture", [](RecordingDevice& d) { d.bitmaps["tex.bmp"] = Bitmap{}; }, "tex.bmp"},
        {"short pixel data", [](RecordingDevice& d) { d.bitmaps["tex.bmp"].rgb.resize(10); },
         "tex.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDevice device = deviceWith({kRgb16});
        Mesh mesh;
        ASSERT_EQ(loadTexture(mesh, "tex.bmp", device, 0), std::nullopt);
        c.spoil(device);
        EXPECT_EQ(loadTexture(mesh, c.path, device, 0), "Failed to load texture");
        EXPECT_EQ(mesh.texture, nullptr);
        // The mesh takes the requested path even on failure, so a later reload can try that
        // picture again.
        EXPECT_EQ(mesh.texturePath, c.path);
    }
}

TEST(TexturesTest, AMissingTextureLeavesOnlyItsOwnSlotUntexturedAfterReload) {
    RecordingDevice device = deviceWith({kRgb16});
    CharacterFigure figure;
    for (SharedMesh& part : figure.parts) {
        // Set by hand because no mesh file is read here, and a reload passes over meshes that are
        // not loaded.
        part.edit().loaded = true;
        ASSERT_EQ(loadTexture(part.edit(), "tex.bmp", device, 0), std::nullopt);
    }
    figure.parts[1].edit().texturePath = "gone.bmp";
    // Drops the surfaces and leaves the paths, which tell the reload below what to load.
    releaseTextures(figure);
    for (const SharedMesh& part : figure.parts) {
        EXPECT_EQ(part->texture, nullptr);
        EXPECT_FALSE(part->texturePath.empty());
    }
    // One slot's failure is reported but does not stop the rest: slot 1 stays empty and the slots
    // after it are still filled.
    EXPECT_EQ(reloadTextures(figure, device, 0), "Failed to load texture");
    for (std::size_t slot = 0; slot < figure.parts.size(); ++slot)
        EXPECT_EQ(figure.parts[slot]->texture == nullptr, slot == 1) << "slot " << slot;

    figure.parts[1].edit().texturePath = "tex.bmp";
    EXPECT_EQ(reloadTextures(figure, device, 0), std::nullopt);
    for (const SharedMesh& part : figure.parts)
        EXPECT_NE(part->texture, nullptr);
}

TEST(TexturesTest, ReloadOfAMeshThatNeverHadATextureIsNoFailure) {
    // A head whose texture the catalog lacked, or an untextured prop: loaded, but no path.
    RecordingDevice device = deviceWith({kRgb16});
    CharacterFigure figure;
    for (SharedMesh& part : figure.parts) {
        part.edit().loaded = true;
        ASSERT_EQ(loadTexture(part.edit(), "tex.bmp", device, 0), std::nullopt);
    }
    // Slot 0 is still marked loaded but has neither texture nor path, which sets it apart from a
    // slot whose texture was merely released.
    figure.parts[0].edit().texture.reset();
    figure.parts[0].edit().texturePath.clear();
    releaseTextures(figure);
    device.createdSurfaces.clear();

    EXPECT_EQ(reloadTexture(figure.parts[0].edit(), device, 0), std::nullopt);
    EXPECT_TRUE(device.createdSurfaces.empty());
    EXPECT_EQ(reloadTextures(figure, device, 0), std::nullopt);
    EXPECT_EQ(figure.parts[0]->texture, nullptr);
    for (std::size_t slot = 1; slot < figure.parts.size(); ++slot)
        EXPECT_NE(figure.parts[slot]->texture, nullptr) << "slot " << slot;
}

TEST(TexturesTest, ReloadOfAMeshThatIsNotLoadedDoesNothing) {
    RecordingDevice device = deviceWith({kRgb16});
    Mesh mesh;
    // No such picture exists, so an attempted load would return an error; the empty result shows
    // that none was tried.
    mesh.texturePath = "missing.bmp";
    EXPECT_EQ(reloadTexture(mesh, device, 0), std::nullopt);
    EXPECT_TRUE(device.createdSurfaces.empty());
    EXPECT_EQ(mesh.texture, nullptr);
}

// The bool after the slot tells a mesh file from a picture. A mesh loads with a null device, a
// picture does not.
TEST(TexturesTest, SlotLoadingOfMeshesAndTextures) {
    test::ScratchFolder folder;
    Skeleton skeleton;
    ASSERT_TRUE(test::loadSmallSkeleton(skeleton, folder));
    test::writeFile(folder / "m.skn", test::smallMeshFile().skn());
    RecordingDevice device = deviceWith({kRgb16});
    CharacterFigure figure;

    EXPECT_EQ(loadSlotFile(figure, "", skeleton, kBodySlot, true, &device, 0), "File not found");
    EXPECT_EQ(loadSlotFile(figure, "", skeleton, kBodySlot, false, &device, 0), "File not found");
    // The file exists, so it is the slot number 8 that is refused, with the same message as an
    // empty path.
    EXPECT_EQ(loadSlotFile(figure, folder / "m.skn", skeleton, 8, true, &device, 0),
              "File not found");

    EXPECT_EQ(loadSlotFile(figure, folder / "m.skn", skeleton, kBodySlot, true, nullptr, 0),
              std::nullopt);
    EXPECT_TRUE(figure.parts[kBodySlot]->loaded);
    EXPECT_EQ(loadSlotFile(figure, folder / "none.skn", skeleton, kHeadSlot, true, nullptr, 0),
              "Failed to open file");
    EXPECT_FALSE(figure.parts[kHeadSlot]->loaded);

    // No device yet: the slot keeps what it had.
    figure.parts[kBodySlot].edit().texturePath = "old.bmp";
    // Unlike a failed load, a call without a device does not take over the new path, so a later
    // reload would still ask for old.bmp.
    EXPECT_EQ(loadSlotFile(figure, "tex.bmp", skeleton, kBodySlot, false, nullptr, 0),
              "Texture device undefined");
    EXPECT_EQ(figure.parts[kBodySlot]->texturePath, "old.bmp");
    EXPECT_TRUE(device.createdSurfaces.empty());

    EXPECT_EQ(loadSlotFile(figure, "tex.bmp", skeleton, kBodySlot, false, &device, 0),
              std::nullopt);
    EXPECT_NE(figure.parts[kBodySlot]->texture, nullptr);
    EXPECT_EQ(figure.parts[kBodySlot]->texturePath, "tex.bmp");
}

}  // namespace
}  // namespace kinemor
