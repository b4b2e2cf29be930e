#pragma once

#include <filesystem>
#include <memory>

#include "core/Message.h"

namespace kinemor {

class Mesh;
class RenderDevice;
class Skeleton;
class TextureSurface;
struct CharacterFigure;
struct TextureFormat;

// Pixel depth of texture surfaces, read from the settings file at start-up: 0 exactly 16 bits,
// 1 exactly 24, 2 exactly 32, 3 24 or more. Any other value behaves as 0.
bool textureModeAccepts(int textureMode, int bitsPerPixel);

// The size a texture surface gets for a picture of width x height on a device: each side raised to
// the next power of two when the device demands it (1 stays 1), then both made the larger one when
// it demands square textures. Zero sides when the picture is empty or too large to raise.
struct TextureSize {
    int width = 0;
    int height = 0;
};
TextureSize textureSize(int width, int height, bool powerOfTwo, bool square);

// Decodes the picture file through the device and puts it into a new texture surface: the size
// rules above, the first plain colour format the device offers whose depth the texture mode
// accepts, the picture in the top-left corner. Null when the picture cannot be read, the device
// cannot describe itself, no format fits, or the surface is refused.
std::unique_ptr<TextureSurface> createTexture(RenderDevice& device,
                                              const std::filesystem::path& name, int textureMode);

// Releases the mesh's texture, remembers the path (also when the load fails) and creates the new
// texture: "Failed to load texture" when none was made.
Message loadTexture(Mesh& mesh, const std::filesystem::path& path, RenderDevice& device,
                    int textureMode);

// Creates the texture again from the remembered path after the device was recreated. A mesh that
// is not loaded, or that never had a texture (empty path), is left alone (no message).
Message reloadTexture(Mesh& mesh, RenderDevice& device, int textureMode);

// Every mesh of the character releases its texture; the paths stay for reloadTextures.
void releaseTextures(CharacterFigure& character);

// reloadTexture for each of slots 0 to 7; a failure leaves only its own slot untextured. The
// first message is the result.
Message reloadTextures(CharacterFigure& character, RenderDevice& device, int textureMode);

// The one entry that puts a mesh file or a texture file into a slot of the character. A mesh is
// loaded against the skeleton and its message is the result; a texture needs a device ("Texture
// device undefined" without one, the slot unchanged). No path gives "File not found". The
// character's animation is bound to the skeleton by the caller, which owns the animation.
Message loadSlotFile(CharacterFigure& character, const std::filesystem::path& path,
                     const Skeleton& skeleton, int slot, bool isMesh, RenderDevice* device,
                     int textureMode);

}  // namespace kinemor
