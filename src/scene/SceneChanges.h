#pragma once

#include <bitset>
#include <string>

#include "core/Message.h"

namespace kinemor {

// Change flags: raised by the scene, read and cleared by one poll of the panel or the view.
// 0..6 are "view setting i changed" in the order of the lights and camera list.
enum class SceneChange : int {
    BackgroundSetting = 0,
    AmbientSetting = 1,
    CameraSetting = 2,
    Light1Setting = 3,
    Light2Setting = 4,
    Light3Setting = 5,
    SelectedFrameSetting = 6,
    BackdropChanged = 7,
    BackdropResult = 8,
    LoadError = 9,
    Refresh = 10,
    CaptureFull = 11,
    CaptureHalf = 12,
    MessageChanged = 13,
    KeyTimesChanged = 14,
};
constexpr int kSceneChangeCount = 15;

// The flag "view setting i changed" (i = 0..6).
constexpr SceneChange settingChanged(int setting) {
    return static_cast<SceneChange>(setting);
}

// A set of change flags.
class SceneChanges {
  public:
    void add(SceneChange change) {
        const int i = static_cast<int>(change);
        if (i >= 0 && i < kSceneChangeCount)
            bits_.set(static_cast<std::size_t>(i));
    }
    void remove(SceneChange change) {
        const int i = static_cast<int>(change);
        if (i >= 0 && i < kSceneChangeCount)
            bits_.reset(static_cast<std::size_t>(i));
    }
    bool contains(SceneChange change) const {
        const int i = static_cast<int>(change);
        return i >= 0 && i < kSceneChangeCount && bits_.test(static_cast<std::size_t>(i));
    }
    bool empty() const { return bits_.none(); }
    void clear() { bits_.reset(); }

    friend bool operator==(const SceneChanges&, const SceneChanges&) = default;

  private:
    std::bitset<kSceneChangeCount> bits_;
};

// What one change did, for the part of the user interface that asked for it.
struct ChangeResult {
    // The lights and camera page, or the character page, must be redrawn from the scene.
    bool lightsCameraPage = false;
    bool characterPage = false;
    // The character page's part lists must be refilled before it is redrawn.
    bool refillLists = false;
    // The flags this change raised. The scene keeps them raised too, for the view's next poll.
    SceneChanges raised;
    // A mesh or texture that failed to load during the change: the message and the item's name
    // or path (the message box's title).
    Message message;
    std::string messageSubject;

    // The view must draw again at its next tick.
    bool viewRefresh() const { return raised.contains(SceneChange::Refresh); }
};

// The numbered view values the settings file keeps ("World" section): six colours of three
// components each (the camera has none), then five values of each of the seven settings.
enum class WorldValue : int {
    BackgroundRed = 0,
    BackgroundGreen = 1,
    BackgroundBlue = 2,
    AmbientRed = 3,
    AmbientGreen = 4,
    AmbientBlue = 5,
    Light1Red = 6,
    Light1Green = 7,
    Light1Blue = 8,
    Light2Red = 9,
    Light2Green = 10,
    Light2Blue = 11,
    Light3Red = 12,
    Light3Green = 13,
    Light3Blue = 14,
    SelectedFrameRed = 15,
    SelectedFrameGreen = 16,
    SelectedFrameBlue = 17,
    BackgroundDirection = 18,
    BackgroundElevation = 19,
    BackgroundZoom = 20,
    BackgroundOffset = 21,
    BackgroundFlag = 22,
    AmbientDirection = 23,
    AmbientElevation = 24,
    AmbientZoom = 25,
    AmbientOffset = 26,
    AmbientFlag = 27,
    CameraDirection = 28,
    CameraElevation = 29,
    CameraZoom = 30,
    CameraOffset = 31,
    CameraFlag = 32,
    Light1Direction = 33,
    Light1Elevation = 34,
    Light1Zoom = 35,
    Light1Offset = 36,
    Light1Flag = 37,
    Light2Direction = 38,
    Light2Elevation = 39,
    Light2Zoom = 40,
    Light2Offset = 41,
    Light2Flag = 42,
    Light3Direction = 43,
    Light3Elevation = 44,
    Light3Zoom = 45,
    Light3Offset = 46,
    Light3Flag = 47,
    SelectedFrameDirection = 48,
    SelectedFrameElevation = 49,
    SelectedFrameZoom = 50,
    SelectedFrameOffset = 51,
    SelectedFrameFlag = 52,
};
// Number of World values; the settings file walks 0 .. kWorldValueCount - 1.
constexpr int kWorldValueCount = 53;

constexpr WorldValue worldValue(int n) {
    return static_cast<WorldValue>(n);
}

}  // namespace kinemor
