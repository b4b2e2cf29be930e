#include "mesh/Textures.h"

#include <algorithm>

#include "core/GamePath.h"
#include "mesh/CharacterFigure.h"
#include "mesh/Mesh.h"
#include "platform/RenderDevice.h"
#include "platform/TextureSurface.h"

namespace kinemor {

namespace {

constexpr Message kFailedToLoadTexture = "Failed to load texture";
constexpr Message kFileNotFound = "File not found";
constexpr Message kTextureDeviceUndefined = "Texture device undefined";

// Largest side a surface may be raised to; pictures beyond it cannot be raised without overflow.
constexpr int kMaxSide = 1 << 30;

int raiseToPowerOfTwo(int side) {
    int p = 1;
    while (p < side)
        p *= 2;
    return p;
}

bool plainColour(const TextureFormat& format) {
    return !format.luminance && !format.bumpMap && !format.fourCC && !format.alpha;
}

}  // namespace

bool textureModeAccepts(int textureMode, int bitsPerPixel) {
    switch (textureMode) {
        case 1:
            return bitsPerPixel == 24;
        case 2:
            return bitsPerPixel == 32;
        case 3:
            return bitsPerPixel >= 24;
        default:
            return bitsPerPixel == 16;
    }
}

TextureSize textureSize(int width, int height, bool powerOfTwo, bool square) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return {};
    TextureSize size{width, height};
    if (powerOfTwo) {
        size.width = raiseToPowerOfTwo(size.width);
        size.height = raiseToPowerOfTwo(size.height);
    }
    if (square)
        size.width = size.height = std::max(size.width, size.height);
    return size;
}

std::unique_ptr<TextureSurface> createTexture(RenderDevice& device,
                                              const std::filesystem::path& name, int textureMode) {
    if (name.empty())
        return nullptr;
    const std::optional<Bitmap> bitmap = device.loadBitmap(resolveGamePath(name));
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgb.size() / 3 / static_cast<std::size_t>(bitmap->width) <
            static_cast<std::size_t>(bitmap->height)) {
        return nullptr;
    }
    const std::optional<DeviceCapabilities> caps = device.capabilities();
    if (!caps)
        return nullptr;

    TextureSurfaceDescription description;
    const TextureSize size =
        textureSize(bitmap->width, bitmap->height, caps->powerOfTwoTextures, caps->squareTextures);
    if (size.width == 0)
        return nullptr;
    description.width = size.width;
    description.height = size.height;
    description.managed = caps->hardware;

    const auto format = std::find_if(
        caps->textureFormats.begin(), caps->textureFormats.end(), [&](const TextureFormat& f) {
            return plainColour(f) && textureModeAccepts(textureMode, f.bitsPerPixel);
        });
    if (format == caps->textureFormats.end())
        return nullptr;
    description.format = *format;

    std::unique_ptr<TextureSurface> surface = device.createTextureSurface(description);
    if (!surface)
        return nullptr;
    // A surface that does not take the pixels is still a texture: it keeps what the device put
    // there.
    surface->copyBitmap(*bitmap);
    return surface;
}

Message loadTexture(Mesh& mesh, const std::filesystem::path& path, RenderDevice& device,
                    int textureMode) {
    mesh.texture.reset();
    mesh.texturePath = path.string();
    mesh.texture = createTexture(device, path, textureMode);
    if (!mesh.texture)
        return kFailedToLoadTexture;
    return std::nullopt;
}

Message reloadTexture(Mesh& mesh, RenderDevice& device, int textureMode) {
    // A mesh that never had a texture (an untextured prop, a texture the catalog lacked) has
    // nothing to bring back.
    if (!mesh.loaded || mesh.texturePath.empty())
        return std::nullopt;
    mesh.texture.reset();
    mesh.texture = createTexture(device, mesh.texturePath, textureMode);
    if (!mesh.texture)
        return kFailedToLoadTexture;
    return std::nullopt;
}

void releaseTextures(CharacterFigure& character) {
    for (SharedMesh& part : character.parts) {
        if (part->texture)
            part.edit().texture.reset();
    }
}

Message reloadTextures(CharacterFigure& character, RenderDevice& device, int textureMode) {
    // Each slot on its own: one texture that cannot be made again must not strip the head, body
    // and hands after it.
    Message first;
    for (SharedMesh& part : character.parts) {
        if (!part->loaded || part->texturePath.empty())
            continue;
        const Message message = reloadTexture(part.edit(), device, textureMode);
        if (!first)
            first = message;
    }
    return first;
}

Message loadSlotFile(CharacterFigure& character, const std::filesystem::path& path,
                     const Skeleton& skeleton, int slot, bool isMesh, RenderDevice* device,
                     int textureMode) {
    // A slot the character does not have has no file to receive either.
    if (path.empty() || slot < 0 || slot >= kMeshSlotCount)
        return kFileNotFound;
    SharedMesh& part = character.parts[static_cast<std::size_t>(slot)];
    if (isMesh) {
        // Read into a new mesh: the one it replaces may still be held by a snapshot.
        Mesh mesh = part->unloadedCopy();
        const Message message = mesh.load(path, skeleton);
        part = SharedMesh(std::move(mesh));
        return message;
    }
    if (!device)
        return kTextureDeviceUndefined;
    return loadTexture(part.edit(), path, *device, textureMode);
}

}  // namespace kinemor
