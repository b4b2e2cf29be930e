#include "view/SceneDrawing.h"

#include "scene/Scene.h"

namespace kinemor {

// The scene still moves time and draws in one call; the view keeps the two steps apart so that
// only this file changes when the scene offers them separately.
void advanceScene(Scene&) {}

void drawScene(Scene& scene, RenderDevice& device) {
    scene.UpdateAndDraw(&device);
}

}  // namespace kinemor
