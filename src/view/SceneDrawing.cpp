/*
 * Passes the view's time step and drawing request to the scene.
 */
#include "view/SceneDrawing.h"

#include "scene/Scene.h"

namespace kinemor {

void advanceScene(Scene& scene) {
    scene.AdvanceTime();
}

void drawScene(Scene& scene, RenderDevice& device) {
    scene.Draw(&device);
}

}  // namespace kinemor
