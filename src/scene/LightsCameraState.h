#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kinemor {

// One entry of the lights and camera list. Which fields mean something depends on the entry:
// direction, elevation for the camera and the three lights; zoom and offset for the camera;
// colour (0x00BBGGRR) for all but the camera; flag is "Use picture" for the background and
// "Required" (light on) for the lights.
struct ViewSetting {
    std::int32_t direction = 180;  // degrees 0..360
    std::int32_t elevation = 90;   // degrees 0..180
    std::int32_t zoom = 50;        // 0..100
    std::int32_t offset = 50;      // 0..100
    std::uint32_t colour = 0x00FFFFFFu;
    bool flag = false;

    friend bool operator==(const ViewSetting&, const ViewSetting&) = default;
};

enum ViewSettingIndex : int {
    kBackgroundSetting = 0,
    kAmbientSetting = 1,
    kCameraSetting = 2,
    kLight1Setting = 3,
    kLight2Setting = 4,
    kLight3Setting = 5,
    kSelectedFrameSetting = 6,
    kViewSettingCount = 7,
};

// List texts of the seven settings.
constexpr std::array<std::string_view, kViewSettingCount> kViewSettingNames{
    "Background", "Ambient", "Camera", "Light-1", "Light-2", "Light-3", "Selected Frame"};

// The seven settings as a new scene or "Reset Defaults" has them.
std::array<ViewSetting, kViewSettingCount> defaultViewSettings();

// A camera viewpoint preset; index 0 is the empty entry that leaves the camera alone.
struct ViewpointPreset {
    std::string_view text;
    std::int32_t direction = 0;
    std::int32_t elevation = 0;
};
constexpr int kViewpointCount = 10;
constexpr std::array<ViewpointPreset, kViewpointCount> kViewpointPresets{{
    {"", 0, 0},
    {"Top", 180, 0},
    {"Faceing", 360, 90},
    {"Away", 180, 90},
    {"Face right", 90, 90},
    {"Face left", 270, 90},
    {"NE", 60, 60},
    {"SE", 150, 60},
    {"NW", 330, 60},
    {"SW", 210, 60},
}};
// Zoom and offset every preset gives the camera.
constexpr std::int32_t kPresetZoom = 18;
constexpr std::int32_t kPresetOffset = 40;

// The preset a new scene starts with; its camera is the default camera ("NE").
constexpr std::int32_t kDefaultViewpoint = 6;

// What the lights and camera page shows and edits.
struct LightsCameraState {
    // Viewpoint preset 0..9; 0 means the camera was set by hand.
    std::int32_t viewpoint = kDefaultViewpoint;
    // Turntable: 0 stopped, 1 slow, 2 fast.
    std::int32_t rotation = 0;
    // The setting shown on the page, 0..6.
    std::int32_t selectedSetting = 0;
    // Editable copy of the selected setting; the page's controls write here.
    ViewSetting working;
    // The last backdrop picture request succeeded.
    bool backdropLoaded = false;
    std::array<ViewSetting, kViewSettingCount> settings = defaultViewSettings();

    LightsCameraState() { working = settings[0]; }
};

// The preset the viewpoint list shows: viewpoint while the Camera still holds that preset's
// direction, elevation, zoom and offset, else 0 (the camera was set by hand, for example by the
// settings file or a sequence, which leave viewpoint as it was).
std::int32_t shownViewpoint(const LightsCameraState& lights);

}  // namespace kinemor
