#pragma once

namespace kinemor {

class RenderDevice;
class Scene;

// The two halves of a rendered frame as the view asks the scene for them: one display tick of
// time (sequencer, animation time, animations), then the drawing of both figures, which never
// moves time. Between the device's begin and end of scene the view calls one, then the other.
void advanceScene(Scene& scene);
void drawScene(Scene& scene, RenderDevice& device);

}  // namespace kinemor
