/*
 * Puts a stored lights and camera state back into the scene, together with its backdrop path, and
 * raises the matching change events between beginChange and endChange.
 */
#include <string>

#include "scene/Scene.h"

namespace kinemor {

ChangeResult Scene::restoreLightsCamera(const LightsCameraState& state, std::string_view backdrop) {
    beginChange();
    // Carried across the assignment below, so the rotation in the incoming state is ignored.
    const std::int32_t rotation = lights_.rotation;
    lights_ = state;
    lights_.rotation = rotation;
    raise(SceneChange::Refresh);
    raise(SceneChange::CameraSetting);
    for (int i = 0; i < kViewSettingCount; ++i)
        raise(settingChanged(i));
    if (backdropPath != backdrop) {
        backdropPath = std::string(backdrop);
        raise(SceneChange::BackdropChanged);
    }
    ChangeResult result;
    result.lightsCameraPage = true;
    return endChange(std::move(result));
}

}  // namespace kinemor
