// Cost of one rendered frame of the two default figures at 1024 x 768 through the OpenGL device,
// from the display tick to a finished picture (glFinish), as the editor's view renders it. Needs
// a display (run under xvfb-run); with Mesa's software rasteriser this is the slowest case.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <memory>

#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"
#include "view/DeviceHost.h"
#include "view/SceneView.h"
#include "view/gl/GlContextFormat.h"
#include "view/gl/GlRenderDevice.h"

namespace {

using namespace kinemor;

// Time stands still until the benchmark moves it, so the ticks do not depend on how long a frame
// takes to render.
class StepClock final : public Clock {
  public:
    std::uint32_t milliseconds() const override { return now; }
    std::uint32_t now = 1000;
};

// Owns the surface, the context and the device drawing with them. Members are destroyed in reverse
// order, so device_, declared last, goes while its context still exists.
class OffscreenHost final : public DeviceHost {
  public:
    OffscreenHost() {
        surface.setFormat(gl::viewSurfaceFormat());
        surface.create();
        context.setFormat(gl::viewSurfaceFormat());
        context.create();
        // The surface and the context must both be created before this call.
        context.makeCurrent(&surface);
    }
    Message chooseDevice() override { return std::nullopt; }
    Message createDevice(bool) override {
        // The first callback makes the context current again; the second is empty, so the context
        // is not released here.
        device_ = std::make_unique<gl::GlRenderDevice>(
            &context, [this] { context.makeCurrent(&surface); }, [] {});
        return device_->initialise(1024, 768);
    }
    RenderDevice* device() override { return device_.get(); }
    bool hardwareDevice() const override { return false; }
    Message releaseDevice() override {
        device_.reset();
        return std::nullopt;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;

  private:
    std::unique_ptr<gl::GlRenderDevice> device_;
};

void BM_ViewFrameTwoFigures(benchmark::State& state) {
    Scene scene;
    // A returned message means failure, here and from StartDevice.
    if (scene.LoadSkeletons(KINEMOR_BIN_DIR)) {
        state.SkipWithError("demo data missing");
        return;
    }
    scene.setArrangement(kTwoOffset);
    for (const WorldValue flag :
         {WorldValue::Light1Flag, WorldValue::Light2Flag, WorldValue::Light3Flag})
        scene.SetWorldValue(flag, 1);
    StepClock clock;
    SilentPrompts prompts;
    // Declared before the view, which is given a reference to it and so is destroyed first.
    OffscreenHost host;
    SceneView view(scene, clock, host, prompts);
    if (view.StartDevice(true)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    auto frame = [&] {
        // The clock moves one tick ahead before Tick reads it.
        clock.now += SceneView::kTickMilliseconds;
        view.RequestFrame();
        view.Tick();
        host.context.functions()->glFinish();
    };
    // Runs kLoadFrames + 1 frames outside the timing, so that start-up work stays out of the
    // result.
    for (int i = 0; i <= SceneView::kLoadFrames; ++i)
        frame();
    for (auto _ : state)
        frame();
    view.Stop();
}
// One iteration per repetition makes every sample a single frame, and the aggregates show the
// spread over 100 of them. Each repetition sets up its own scene and device.
BENCHMARK(BM_ViewFrameTwoFigures)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(100)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Must exist before any benchmark runs, since the offscreen surface and the context need it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
