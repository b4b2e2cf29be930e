/*
 * Gives the starting values of the seven view settings, one row per ViewSettingIndex, ordered as
 * direction, elevation, zoom, offset, colour and flag.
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

}  // namespace kinemor
