// The OpenGL device and the view widget on the demo figures: what the render target holds after
// real frames, read back as a capture reads it.
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "mesh/Textures.h"
#include "scene/Scene.h"
#include "support/ScratchFolder.h"
#include "support/ScriptedPrompts.h"
#include "view/SteadyClock.h"
#include "view/gl/GlContextFormat.h"
#include "view/gl/GlRenderDevice.h"
#include "view/gl/SceneViewWidget.h"

using kinemor::testing::ScratchFolder;
using kinemor::testing::ScriptedPrompts;

namespace kinemor::gl {

namespace {

// One pixel in the byte order of the read-back: blue, green, red. The channels are ints, so
// differences can go below zero.
struct Pixel {
    int b, g, r;
    bool operator==(const Pixel&) const = default;
    // The order has no meaning as a colour; std::set needs one to count the distinct pixels.
    bool operator<(const Pixel& o) const { return std::tie(b, g, r) < std::tie(o.b, o.g, o.r); }
};

// Row 0 is the top of the view. Rows are stepped by the pitch, which may be more than width * 4:
// with a pitch of 1280, pixel (2, 1) starts at byte 1288. The fourth byte is left out. Nothing
// checks the range, so x and y must lie inside the target.
Pixel at(const TargetPixels& p, int x, int y) {
    const std::uint8_t* q = p.bytes.data() + static_cast<std::size_t>(y) * p.pitch + x * 4;
    return {q[0], q[1], q[2]};
}

// The demo scene, both figures' lights on so that shading shows.
struct DemoScene {
    DemoScene() {
        scene.LoadSkeletons(KINEMOR_BIN_DIR);
        scene.setArrangement(kSim1Only);
        for (const WorldValue flag :
             {WorldValue::Light1Flag, WorldValue::Light2Flag, WorldValue::Light3Flag})
            scene.SetWorldValue(flag, 1);
        // Several tests use this size in their numbers, such as the corner (319, 239) and the
        // capture's file size.
        widget.resize(320, 240);
        widget.show();
        // The order of the waits matters: the device is made when the window is first exposed,
        // textures need the device, and only a dressed figure gives a picture worth settling on.
        QVERIFY(QTest::qWaitForWindowExposed(&widget, 30000));
        QVERIFY(QTest::qWaitFor([this] { return !widget.sceneView().loading(); }, 30000));
        settle();
    }
    // Lets the view draw until it has nothing left to draw.
    void settle() {
        // qWaitFor runs the event loop between its checks, and that is where the frames get drawn.
        QVERIFY(QTest::qWaitFor([this] { return !widget.sceneView().wantsFrame(); }, 30000));
    }
    void redraw() {
        // The spy is connected before the request, so the frame that answers it cannot be missed.
        // A scene change shows in read() only after this.
        QSignalSpy presented(&widget, &SceneViewWidget::framePresented);
        widget.requestFrame();
        QVERIFY(presented.wait(5000));
        settle();
    }
    TargetPixels read() {
        TargetPixels pixels;
        // OpenGL calls act on the current context, so it is taken for the read and given back
        // afterwards. Nothing is drawn here: the pixels are those of the last frame.
        widget.makeCurrent();
        widget.glDevice()->readPixels(pixels);
        widget.doneCurrent();
        return pixels;
    }

    // The widget is built from the three members above it, so it has to stay the last. Members are
    // destroyed in reverse order, which takes the widget down first.
    Scene scene;
    SteadyClock clock;
    ScriptedPrompts prompts;
    SceneViewWidget widget{scene, clock, prompts};
};

// Binary mode keeps newline bytes as they are. The stream is a temporary that closes at the end of
// the statement, so the file is complete on return.
void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lowest byte first, whatever the machine's own order: 54 gives 36 00 00 00 and 100000 gives A0 86
// 01 00 in hex.
std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// A 24-bit bitmap header claiming width x height, followed by `pixels` bytes.
std::string bitmapClaiming(int width, int height, std::size_t pixels) {
    // The parts add up to 14 bytes of file header and 40 of picture header, hence the 54 for where
    // the pixels start. The string with zero bytes needs its length of 4 given, or it would end at
    // the first zero.
    std::string h = "BM" + le32(54 + static_cast<std::uint32_t>(pixels)) + le32(0) + le32(54) +
                    le32(40) + le32(static_cast<std::uint32_t>(width)) +
                    le32(static_cast<std::uint32_t>(height)) + std::string("\x01\x00\x18\x00", 4) +
                    le32(0) + le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
    // The claimed size is not compared with the number of bytes, which lets a caller build a file
    // that is too short.
    return h + std::string(pixels, '\x40');
}

}  // namespace

class SceneViewWidgetTest : public QObject {
    Q_OBJECT

  private slots:
    void backgroundIsTheClearColourAndFiguresAreLitAndTextured() {
        DemoScene demo;
        const TargetPixels pixels = demo.read();
        QCOMPARE(pixels.width, 320);
        QCOMPARE(pixels.bitsPerPixel, 32);
        const Pixel white{255, 255, 255};
        QCOMPARE(at(pixels, 0, 0), white);
        // The opposite corner is tested too, so the clear must have covered the whole target.
        QCOMPARE(at(pixels, 319, 239), white);
        int figure = 0;
        int black = 0;
        std::set<Pixel> colours;
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const Pixel p = at(pixels, x, y);
                if (p == white)
                    continue;
                ++figure;
                black += p == Pixel{0, 0, 0} ? 1 : 0;
                colours.insert(p);
            }
        }
        // 2000 of the 76800 pixels is under 3 percent, a low bar that an empty view still fails.
        QVERIFY2(figure > 2000, "the figure covers part of the view");
        // Fewer than one figure pixel in twenty may be pure black; for 2000 pixels that is fewer
        // than 100.
        QVERIFY2(black < figure / 20, "figure pixels are lit, not black");
        QVERIFY2(colours.size() > 200, "texture and shading give many colours");
    }

    void turningAJointChangesThePicture() {
        DemoScene demo;
        const TargetPixels before = demo.read();
        demo.scene.chooseJoint(12);  // an arm joint
        // Well away from 50, the slider's centre, so that the arm moves visibly.
        demo.scene.moveJointSlider(JointAxis::First, 95);
        demo.redraw();
        const TargetPixels after = demo.read();
        QVERIFY(before.bytes != after.bytes);
    }

    // Draws one square directly on the device from two camera angles. Lighting belongs to the
    // world, so the colour must stay the same when only the view turns.
    void theCameraDoesNotChangeHowASurfaceIsLit() {
        DemoScene demo;
        demo.widget.makeCurrent();
        GlRenderDevice& d = *demo.widget.glDevice();
        // A square facing world +x, lit by one light from the side and above.
        const std::vector<RenderVertex> square = {{0, -1, -1, 1, 0, 0, 0, 0},
                                                  {0, 1, -1, 1, 0, 0, 0, 0},
                                                  {0, -1, 1, 1, 0, 0, 0, 0},
                                                  {0, 1, 1, 1, 0, 0, 0, 0}};
        // Both triangles run the same way round, so they face the same side.
        const std::vector<Face> faces = {Face{{0, 1, 2}}, Face{{2, 1, 3}}};
        d.setAmbient(0x80202020);
        DirectionalLight light;
        // The direction is the way the light travels and has length 1. Against the normal +x it
        // gives 0.6, the share of full light used below.
        light.direction = {-0.6f, -0.8f, 0.0f};
        d.setLight(0, light);
        // The demo scene has switched all three lights on, so the other two must go off or they
        // would add to the sum.
        d.enableLight(0, true);
        for (int l = 1; l < 3; ++l)
            d.enableLight(l, false);
        auto centreColour = [&](float turn) {
            Matrix4x4 view;
            // Turned first and then moved 20 away, so the square stays in the middle of the view,
            // where the pixel is taken.
            rotate(view, 0, turn, 0);
            translate(view, 0, 0, 20);
            d.setView(view);
            d.clear(0x00000000);
            d.beginScene();
            d.setMaterial(Material{});
            d.setTexture(nullptr);
            d.drawIndexedTriangles(square, faces);
            d.endScene();
            d.present();
            TargetPixels p;
            d.readPixels(p);
            return at(p, p.width / 2, p.height / 2);
        };
        // The two angles are 30 degrees apart. If the light turned with the camera, the two
        // colours would differ.
        const Pixel front = centreColour(-60.0f);
        const Pixel side = centreColour(-30.0f);
        demo.widget.doneCurrent();
        // ambient 0x20/255 + 0.6 of full light
        const int expected = static_cast<int>((0x20 / 255.0 + 0.6) * 255.0 + 0.5);
        // Two steps of tolerance allow for rounding on the way to the target. The two views are
        // then compared with each other exactly.
        QVERIFY2(std::abs(front.r - expected) <= 2, std::to_string(front.r).c_str());
        QCOMPARE(front, side);
    }

    // Fixes which way up a picture lies on a surface: the first row of the bitmap belongs to v =
    // 0. Each colour depth is tried, since each is a separate texture format.
    void textureRowZeroIsAtVZero() {
        DemoScene demo;
        demo.widget.makeCurrent();
        GlRenderDevice& d = *demo.widget.glDevice();
        // Top half red, bottom half blue.
        Bitmap bitmap{1, 8, {}};
        // Bytes go in as red, green, blue, unlike the read-back, which starts with blue.
        for (int row = 0; row < 8; ++row)
            bitmap.rgb.insert(bitmap.rgb.end(), {std::uint8_t(row < 4 ? 255 : 0), 0,
                                                 std::uint8_t(row < 4 ? 0 : 255)});
        for (const int bits : {16, 24, 32}) {
            // The texture is made and let go within one pass of the loop, while the context is
            // still current.
            auto texture = d.createTextureSurface({1, 8, TextureFormat{bits}, false});
            QVERIFY(texture && texture->copyBitmap(bitmap));
            // A square facing the camera, v = 0 along its top edge, lit by the ambient light only.
            const std::vector<RenderVertex> square = {{-1, 1, 0, 0, 0, -1, 0, 0},
                                                      {1, 1, 0, 0, 0, -1, 1, 0},
                                                      {-1, -1, 0, 0, 0, -1, 0, 1},
                                                      {1, -1, 0, 0, 0, -1, 1, 1}};
            const std::vector<Face> faces = {Face{{0, 1, 2}}, Face{{2, 1, 3}}};
            // Full ambient light and no lamps, so that the colour on the screen comes from the
            // texture alone.
            d.setAmbient(0xFFFFFFFF);
            for (int l = 0; l < 3; ++l)
                d.enableLight(l, false);
            Matrix4x4 view;
            translate(view, 0, 0, 12);
            d.setView(view);
            d.clear(0x00000000);
            d.beginScene();
            d.setMaterial(Material{});
            d.setTexture(texture.get());
            d.drawIndexedTriangles(square, faces);
            d.endScene();
            d.present();
            TargetPixels p;
            d.readPixels(p);
            // The square is about 100 pixels high; a quarter of it above and below the centre.
            const Pixel upper = at(p, p.width / 2, p.height / 2 - 25);
            // y grows downwards. In a view 240 high the samples are at rows 95 and 145, or v of
            // about 0.25 and 0.75. Both are far from the border at 0.5, where filtering could mix
            // the colours.
            const Pixel lower = at(p, p.width / 2, p.height / 2 + 25);
            // The bounds are loose because 16 bits cannot hold each 8-bit colour exactly.
            QVERIFY2(upper.r > 200 && upper.b < 50,
                     (std::to_string(bits) + " upper " + std::to_string(upper.r) + "," +
                      std::to_string(upper.g) + "," + std::to_string(upper.b) + " lower " +
                      std::to_string(lower.r) + "," + std::to_string(lower.g) + "," +
                      std::to_string(lower.b))
                         .c_str());
            QVERIFY2(lower.b > 200 && lower.r < 50, std::to_string(bits).c_str());
        }
        demo.widget.doneCurrent();
    }

    void aResizeKeepsTheDeviceAndItsTextures() {
        DemoScene demo;
        GlRenderDevice* device = demo.widget.glDevice();
        demo.widget.resize(400, 300);
        // The new size reaches the render target some time after resize() returns, so the test
        // waits until a read-back has the new width.
        QVERIFY(QTest::qWaitFor([&] { return demo.read().width == 400; }, 30000));
        demo.settle();
        // The same pointer means that the device was kept. A new one would have to load the
        // textures again.
        QCOMPARE(demo.widget.glDevice(), device);
        QVERIFY(!demo.widget.sceneView().loading());
        QVERIFY(demo.scene.characters[0].parts[0]->texture != nullptr);
    }

    void picturesThatAreNotBitmapsOrClaimTooMuchAreRefused() {
        DemoScene demo;
        ScratchFolder folder("pictures");
        // Each file fails in its own way: no bitmap header, 100 bytes where 64 x 64 needs 12288, a
        // claim of 30 billion bytes that no 32-bit size can hold, and nothing at all.
        const std::vector<std::pair<const char*, std::string>> files = {
            {"text.bmp", "this is not a picture at all, only words"},
            {"truncated.bmp", bitmapClaiming(64, 64, 100)},
            {"huge.bmp", bitmapClaiming(100000, 100000, 64)},
            {"empty.bmp", ""},
        };
        demo.widget.makeCurrent();
        GlRenderDevice& d = *demo.widget.glDevice();
        for (const auto& [name, bytes] : files) {
            writeFile(folder / name, bytes);
            // The three ways to load a picture are tried on each file, and each must report the
            // failure by its result. The file's name is the message, so a failing case can be told
            // from the others.
            QVERIFY2(!d.loadBitmap(folder / name), name);
            QVERIFY2(!d.loadBackdrop(folder / name), name);
            Mesh mesh;
            QCOMPARE(loadTexture(mesh, folder / name, d, 0), Message("Failed to load texture"));
        }
        // The counter-check: 4 x 2 pixels of 3 bytes are 24, and rows of 12 bytes need no padding.
        // It shows that the header made here is acceptable, so the refusals above come from the
        // contents.
        const std::string good = bitmapClaiming(4, 2, 24);
        writeFile(folder / "good.bmp", good);
        QVERIFY(d.loadBitmap(folder / "good.bmp"));
        // The context is given back before the view draws its own frame below.
        demo.widget.doneCurrent();

        // Now the same file goes through the scene, where a failure has to reach the user instead
        // of a caller.
        demo.scene.addBackdropPicture((folder / "huge.bmp").string());
        demo.redraw();
        // Exactly one message: the direct loads above showed none, and the view does not repeat
        // its own with each frame.
        QCOMPARE(demo.prompts.shown.size(), std::size_t{1});
        QCOMPARE(demo.prompts.shown[0].text, std::string("Failed to load backdrop"));
        QVERIFY(!demo.widget.sceneView().hasBackdrop());
    }

    void keysAndClicksOnTheViewReachTheWidgets() {
        DemoScene demo;
        struct Seen final : QObject {
            QList<QEvent::Type> types;
            bool eventFilter(QObject*, QEvent* e) override {
                // Only these kinds are noted, so exposes, moves and releases do not disturb the
                // expected list. Returning false lets each event go on to the widget.
                if (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress ||
                    e->type() == QEvent::Wheel)
                    types.push_back(e->type());
                return false;
            }
        } seen;
        demo.widget.installEventFilter(&seen);
        // The view is a native window of its own: what reaches it is handed to the widget.
        QWindow* window = demo.widget.glWindow();
        QTest::keyClick(window, Qt::Key_Space);
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
        // The whole list is compared, so an event delivered twice would fail as surely as one that
        // is lost.
        QCOMPARE(seen.types, (QList<QEvent::Type>{QEvent::KeyPress, QEvent::MouseButtonPress}));
    }

    void aPictureOfTheWindowShowsTheViewsFrame() {
        DemoScene demo;
        const QImage frame = demo.widget.grabFramebuffer();
        QCOMPARE(frame.size(), QSize(320, 240));
        // Both pictures need the same pixel format before single pixels can be compared.
        const QImage picture = grabWithView(demo.widget).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(picture.size(), QSize(320, 240) * demo.widget.devicePixelRatio());
        int differing = 0;
        // Every fourth pixel both ways gives 4800 samples, enough to catch a missing or shifted
        // frame.
        for (int y = 0; y < frame.height(); y += 4)
            for (int x = 0; x < frame.width(); x += 4)
                differing += picture.pixel(x, y) != frame.pixel(x, y) ? 1 : 0;
        QCOMPARE(differing, 0);
        // The figure is in the picture, not only the background.
        QVERIFY(frame.pixel(160, 120) != frame.pixel(0, 0) ||
                frame.pixel(160, 60) != frame.pixel(0, 0));
    }

    void aCaptureFromTheWindowAndALaterReadBackAreTheSameFrame() {
        DemoScene demo;
        // The test means something only for a device that draws straight into the window. OpenGL
        // does not promise the back buffer's contents after a swap, so a later read is the harder
        // case.
        QVERIFY(demo.widget.glDevice()->drawsIntoWindow());
        // A message line puts a text over the figure, which both pictures must hold.
        demo.scene.SetMessage("walk cycle");
        demo.redraw();
        QCOMPARE(demo.widget.sceneView().messageLine(), std::string("walk cycle"));
        ScratchFolder folder("shots");
        // The message is already on the screen, and the capture is taken in the next frame, which
        // redraw() brings about.
        demo.scene.requestCapture((folder / "text.bmp").string(), false);
        demo.redraw();
        const std::string file = ScratchFolder::read(folder / "text.bmp");
        // A header of 54 bytes and 320 x 240 pixels of 3 bytes each, 230454 in all.
        QCOMPARE(file.size(), std::size_t{54 + 320 * 240 * 3});
        // The capture was read inside the frame; this read comes after the window's swap.
        const TargetPixels later = demo.read();
        int differing = 0;
        int text = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                // A bitmap file stores its bottom row first, so view row y is file row 239 - y:
                // the top left pixel is at 54 + 239 * 960 = 229494.
                const std::size_t at = 54 + (std::size_t(239 - y) * 320 + std::size_t(x)) * 3;
                // char may be signed, which would turn 0xff into -1, so each byte is made unsigned
                // before it becomes an int.
                const Pixel captured{static_cast<unsigned char>(file[at]),
                                     static_cast<unsigned char>(file[at + 1]),
                                     static_cast<unsigned char>(file[at + 2])};
                // The full name is needed because the local offset hides the function of the same
                // name.
                differing += captured == ::kinemor::gl::at(later, x, y) ? 0 : 1;
                // Dark text on the white background, left of the figure.
                text += x < 100 && y >= 115 && y < 145 && captured.r < 128 && captured.g < 128 &&
                                captured.b < 128
                            ? 1
                            : 0;
            }
        }
        QCOMPARE(differing, 0);
        // Equal pictures alone could both lack the text, so some dark pixels must be found where
        // it belongs.
        QVERIFY2(text > 20, "the message line is in the capture");
    }

    void theWindowShowsTheFrameAndARepaintShowsItAgain() {
        DemoScene demo;
        QWindow* window = demo.widget.glWindow();
        const QImage frame = demo.widget.grabFramebuffer();
        // What the window system shows in the view's window.
        auto shown = [&] {
            // Asks the screen, not the device, so this picture has been through the swap and the
            // window system.
            return window->screen()
                ->grabWindow(window->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // The rasteriser may draw a pixel of the window one step apart from the read-back.
        auto differingFromFrame = [&frame](const QImage& image) {
            // -1 can never equal the 0 waited for, so a picture of the wrong size counts as not
            // ready yet.
            if (image.size() != frame.size())
                return -1;
            int differing = 0;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x) {
                    const QRgb a = image.pixel(x, y);
                    const QRgb b = frame.pixel(x, y);
                    differing += std::abs(qRed(a) - qRed(b)) > 1 ||
                                         std::abs(qGreen(a) - qGreen(b)) > 1 ||
                                         std::abs(qBlue(a) - qBlue(b)) > 1
                                     ? 1
                                     : 0;
                }
            }
            return differing;
        };
        // The window system shows a swapped frame when it gets to it: wait for the picture,
        // never for a time.
        QTRY_COMPARE_WITH_TIMEOUT(differingFromFrame(shown()), 0, 30000);
        // Kept as the screen shows it, so that the repaint can be compared with it exactly,
        // without the tolerance.
        const QImage before = shown();
        QVERIFY(frame.pixel(160, 120) != frame.pixel(0, 0) ||
                frame.pixel(160, 60) != frame.pixel(0, 0));
        // A paint of Qt's own (an expose) draws the last frame again; time does not move.
        QSignalSpy swapped(demo.widget.glWindow(), &QOpenGLWindow::frameSwapped);
        // update() only asks for a paint. The spy waits for the swap that follows it, or the old
        // picture could pass for the new one.
        demo.widget.glWindow()->update();
        QVERIFY(swapped.wait(30000));
        QTRY_COMPARE_WITH_TIMEOUT(shown(), before, 30000);
        // The frame behind the repaint must be unchanged as well, which shows that no scene time
        // went by.
        QCOMPARE(demo.widget.grabFramebuffer(), frame);
    }

    void captureWritesWhatTheViewShows() {
        DemoScene demo;
        // A row of 322 pixels is 966 bytes, not a multiple of four as bitmap rows must be. The
        // file comes out 320 pixels wide, as its size below shows.
        demo.widget.resize(322, 240);
        QVERIFY(QTest::qWaitFor([&] { return demo.read().width == 322; }, 30000));
        demo.settle();
        ScratchFolder folder("shots");
        demo.scene.requestCapture((folder / "pose.bmp").string(), false);
        demo.redraw();
        const std::string file = ScratchFolder::read(folder / "pose.bmp");
        QCOMPARE(file.size(), std::size_t{54 + 320 * 240 * 3});
        // The file's last row is the top of the view: white background, blue-green-red.
        const std::size_t topLeft = 54 + std::size_t{239} * 320 * 3;
        QCOMPARE(static_cast<unsigned char>(file[topLeft]), 255u);
        // Somewhere in the picture is the figure.
        QVERIFY(std::count(file.begin() + 54, file.end(), '\xff') <
                static_cast<std::ptrdiff_t>(file.size() - 54));
        // A capture that succeeds tells the user nothing through the prompts.
        QVERIFY(demo.prompts.shown.empty());
    }
};

}  // namespace kinemor::gl

// Written out instead of QTEST_MAIN because the surface format has to be set before the
// application object exists. Contexts made later take it as their default.
int main(int argc, char** argv) {
    QSurfaceFormat::setDefaultFormat(kinemor::gl::viewSurfaceFormat());
    QApplication app(argc, argv);
    kinemor::gl::SceneViewWidgetTest test;
    // The result is the number of failed tests, so 0 tells the test runner that all went well.
    return QTest::qExec(&test, argc, argv);
}

#include "SceneViewWidgetTest.moc"
