/*
 * Stands in for a graphics device by storing what it is asked to do and by answering from fields
 * that a test sets beforehand. Materials, textures and draws go in order into one list, and frame
 * operations go as text lines into another, so the order between a draw and a frame operation is
 * not kept. Refusal and loss flags steer the failure paths, and a restore clears the lost flag of
 * just the object it is called on. The filters at the end pick draws or log lines back out for
 * checking.
 */
#include "support/RecordingDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kinemor::test {

// A negative width or height counts as 0 before the cast, since as an unsigned size it would ask
// for a huge buffer. A 4 by 2 surface gets 24 bytes, all 0.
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
    // The top left overlap is copied without scaling, and pixels outside it keep what they had.
    // Each side uses its own width as row length: from a bitmap 4 wide to a surface 2 wide, pixel
    // (1, 1) goes from byte 15 to byte 9.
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

// The pointer is kept as given and not owned, so a recorded call can outlive its texture.
// Comparing it later is fine; following it needs the surface to still exist.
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
            // With 4 vertices, index 3 passes and index 4 aborts.
            if (index >= vertices.size())
                std::abort();
        }
    }
    // Copies the data, because the spans only view the caller's buffers, which may change or go
    // away after the call.
    Call call{
        Call::kDraw, {}, nullptr, {vertices.begin(), vertices.end()}, {faces.begin(), faces.end()}};
    calls.push_back(std::move(call));
}

std::optional<Bitmap> RecordingDevice::loadBitmap(const std::filesystem::path& path) {
    // The match is on the exact path text, so "a/b" and "a/./b" are different keys.
    const auto found = bitmaps.find(path.string());
    if (found == bitmaps.end())
        return std::nullopt;
    return found->second;
}

std::unique_ptr<TextureSurface> RecordingDevice::createTextureSurface(
    const TextureSurfaceDescription& description) {
    // Recorded before the refusal, so createdSurfaces also counts attempts that were answered with
    // null.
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

namespace {

// Eight lower-case digits with leading zeros: 0xff00 gives "0000ff00".
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

// The limit 3 matches the sizes of lights and lightsOn and must change with them.
bool validLight(int index) {
    return index >= 0 && index < 3;
}

}  // namespace

void RecordingDevice::clear(std::uint32_t colour) {
    frameLog.push_back("clear " + hex(colour));
}

bool RecordingDevice::beginScene() {
    frameLog.push_back(refuseBegin ? "begin refused" : "begin");
    return !refuseBegin;
}

void RecordingDevice::endScene() {
    frameLog.push_back("end");
}

PresentResult RecordingDevice::present() {
    frameLog.push_back("present");
    return presentResult;
}

void RecordingDevice::setProjection(const Matrix4x4& m) {
    frameLog.push_back("projection");
    projection = m;
}

void RecordingDevice::setView(const Matrix4x4& m) {
    frameLog.push_back("view");
    view = m;
}

void RecordingDevice::setDefaultStates() {
    frameLog.push_back("states");
    ++defaultStatesSet;
}

void RecordingDevice::setAmbient(std::uint32_t argb) {
    frameLog.push_back("ambient " + hex(argb));
    ambient = argb;
}

void RecordingDevice::setLight(int index, const DirectionalLight& light) {
    frameLog.push_back("light " + std::to_string(index));
    // An index outside 0 to 2 is still logged but stores nothing; light() answers such an index
    // with a default light.
    if (validLight(index))
        lights[static_cast<std::size_t>(index)] = light;
}

DirectionalLight RecordingDevice::light(int index) const {
    return validLight(index) ? lights[static_cast<std::size_t>(index)] : DirectionalLight{};
}

void RecordingDevice::enableLight(int index, bool on) {
    frameLog.push_back("enable " + std::to_string(index) + (on ? " on" : " off"));
    if (validLight(index))
        lightsOn[static_cast<std::size_t>(index)] = on;
}

bool RecordingDevice::lightEnabled(int index) const {
    return validLight(index) && lightsOn[static_cast<std::size_t>(index)];
}

std::unique_ptr<BackdropSurface> RecordingDevice::loadBackdrop(const std::filesystem::path& path) {
    frameLog.push_back("load backdrop " + path.string());
    // The attempt is already in the log at this point, so a missing picture leaves its line too.
    const auto found = backdropPictures.find(path.string());
    if (found == backdropPictures.end())
        return nullptr;
    return std::make_unique<RecordingBackdrop>(path.string(), found->second.first,
                                               found->second.second);
}

void RecordingDevice::drawBackdrop(BackdropSurface& backdrop) {
    // A surface of another type gives null here and is logged as "?" instead of failing.
    const auto* recorded = dynamic_cast<RecordingBackdrop*>(&backdrop);
    frameLog.push_back("backdrop " + (recorded ? recorded->path : std::string("?")));
}

void RecordingDevice::drawText(int x, int y, std::string_view text, std::uint32_t rgb) {
    frameLog.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " " + hex(rgb) +
                       " " + std::string(text));
}

ReadResult RecordingDevice::readPixels(TargetPixels& into) {
    // Failure wins over loss and leaves lostReads as it is. With lostReads at 2, two reads answer
    // SurfacesLost and the third delivers; into is written only then.
    ++reads;
    if (failReads)
        return ReadResult::Failed;
    if (lostReads > 0) {
        --lostReads;
        return ReadResult::SurfacesLost;
    }
    into = pixels;
    return ReadResult::Read;
}

std::vector<std::string> RecordingDevice::logged(std::string_view prefix) const {
    std::vector<std::string> result;
    for (const std::string& line : frameLog) {
        if (line.starts_with(prefix))
            result.push_back(line);
    }
    return result;
}

std::vector<const RecordingDevice::Call*> RecordingDevice::draws() const {
    // The results point into calls, so recording another call may move the elements and leave them
    // dangling. Collect them after the drawing is done.
    std::vector<const Call*> result;
    for (const Call& call : calls) {
        if (call.kind == Call::kDraw)
            result.push_back(&call);
    }
    return result;
}

}  // namespace kinemor::test
