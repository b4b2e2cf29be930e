#include "support/RecordingDevice.h"

#include <algorithm>
#include <cstdlib>

namespace kinemor::test {

RecordingSurface::RecordingSurface(const TextureSurfaceDescription& d)
    : description(d),
      rgb(static_cast<std::size_t>(std::max(d.width, 0)) *
          static_cast<std::size_t>(std::max(d.height, 0)) * 3) {}

bool RecordingSurface::restore() {
    ++restoreCount;
    lost = false;
    return true;
}

bool RecordingSurface::copyBitmap(const Bitmap& bitmap) {
    if (refuseCopy)
        return false;
    const int w = std::min(bitmap.width, description.width);
    const int h = std::min(bitmap.height, description.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                rgb[(static_cast<std::size_t>(y) * description.width + x) * 3 + c] =
                    bitmap.rgb[(static_cast<std::size_t>(y) * bitmap.width + x) * 3 + c];
            }
        }
    }
    return true;
}

void RecordingDevice::setMaterial(const Material& material) {
    Call call{Call::kSetMaterial, material, nullptr, {}, {}};
    calls.push_back(std::move(call));
}

void RecordingDevice::setTexture(TextureSurface* texture) {
    Call call{Call::kSetTexture, {}, texture, {}, {}};
    calls.push_back(std::move(call));
}

void RecordingDevice::drawIndexedTriangles(std::span<const RenderVertex> vertices,
                                           std::span<const Face> faces) {
    // A draw naming a vertex that is not there would read past the vertex buffer of a real
    // device; fail loudly here instead.
    for (const Face& face : faces) {
        for (const auto index : face.index) {
            if (index >= vertices.size())
                std::abort();
        }
    }
    Call call{
        Call::kDraw, {}, nullptr, {vertices.begin(), vertices.end()}, {faces.begin(), faces.end()}};
    calls.push_back(std::move(call));
}

std::optional<Bitmap> RecordingDevice::loadBitmap(const std::filesystem::path& path) {
    const auto found = bitmaps.find(path.string());
    if (found == bitmaps.end())
        return std::nullopt;
    return found->second;
}

std::unique_ptr<TextureSurface> RecordingDevice::createTextureSurface(
    const TextureSurfaceDescription& description) {
    createdSurfaces.push_back(description);
    if (refuseSurfaces)
        return nullptr;
    return std::make_unique<RecordingSurface>(description);
}

bool RecordingDevice::restoreSurfaces() {
    ++restoreCount;
    lost = false;
    return true;
}

std::vector<const RecordingDevice::Call*> RecordingDevice::draws() const {
    std::vector<const Call*> result;
    for (const Call& call : calls) {
        if (call.kind == Call::kDraw)
            result.push_back(&call);
    }
    return result;
}

}  // namespace kinemor::test
