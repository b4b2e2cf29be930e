/*
 * Supplies the starting values of the seven view settings and decides which viewpoint preset the
 * page may still name, by comparing the stored Camera setting with that preset.
 */
#include "scene/LightsCameraState.h"

namespace kinemor {

std::array<ViewSetting, kViewSettingCount> defaultViewSettings() {
    constexpr std::uint32_t white = 0x00FFFFFFu;
    return {{
        {180, 90, 50, 50, white, false},
        {180, 90, 50, 50, white, true},
        {60, 60, 18, 40, white, true},
        {60, 60, 18, 40, white, false},
        {150, 60, 18, 40, white, false},
        {210, 60, 18, 40, white, false},
        {180, 90, 50, 50, white, false},
    }};
}

std::int32_t shownViewpoint(const LightsCameraState& lights) {
    const std::int32_t v = lights.viewpoint;
    // Rejects the empty entry 0 and numbers beyond the table before v is used as an index.
    if (v < 1 || v >= kViewpointCount)
        return 0;
    const ViewpointPreset& preset = kViewpointPresets[static_cast<std::size_t>(v)];
    const ViewSetting& camera = lights.settings[kCameraSetting];
    const bool atPreset = camera.direction == preset.direction &&
                          camera.elevation == preset.elevation && camera.zoom == kPresetZoom &&
                          camera.offset == kPresetOffset;
    // With viewpoint 6 and the default camera 60, 60, 18, 40 this gives 6; a zoom of 19 gives 0.
    return atPreset ? v : 0;
}

}  // namespace kinemor
