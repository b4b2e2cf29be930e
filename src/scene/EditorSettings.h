#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kinemor {

class Scene;

// A rectangle in screen pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The values of the editor's settings file and the rules that turn its text into them: which
// keys exist, their defaults, their ranges and which of them are written back. The file itself
// is read and written by the editor through the two callbacks, so these rules carry no file or
// window code.
//
// A value is read like "%d" text; a key that is missing or holds no number gives the default,
// and a number outside the key's range is clamped into it. A damaged file therefore always
// yields usable values.
class EditorSettings {
  public:
    // Text of a key, or none when the file does not have it.
    using Lookup =
        std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;
    using Store = std::function<void(std::string_view section, std::string_view key, int value)>;

    static constexpr int kDefaultX = 100;
    static constexpr int kDefaultY = 100;
    static constexpr int kDefaultWidth = 756;
    static constexpr int kDefaultHeight = 576;
    // Width of the control panel beside the view; the panel never gets narrower than this.
    static constexpr int kDefaultPanelWidth = 380;
    static constexpr int kMinPanelWidth = 300;
    static constexpr int kWorldCount = 53;
    static constexpr std::array<std::string_view, 6> kCaptureKeys{"D16Form", "D16Ordr", "D24Form",
                                                                  "D24Ordr", "D32Form", "D32Ordr"};

    // [Frame]: where the main window was, and how wide the control panel was.
    int x = kDefaultX;
    int y = kDefaultY;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool maximised = false;  // written only; a start always opens a normal window
    int panelWidth = kDefaultPanelWidth;
    // [Texture] Mode: 0 16 bits, 1 24 bits, 2 32 bits, 3 24 bits or more.
    int textureMode = 0;
    // [Capture], in the order of kCaptureKeys.
    std::array<int, 6> capture{};
    // [World] Col0..Col52; only the keys present in the file.
    std::array<std::optional<int>, kWorldCount> world{};

    static EditorSettings read(const Lookup& lookup);
    // Writes every key; the [Frame] keys only with placement (a minimised window has no
    // placement worth keeping). The World section stops at the first negative value.
    void write(const Store& store, bool placement) const;

    // Hands the texture mode and the present World values to the scene.
    void applyTo(Scene& scene) const;
    // Takes the World values and the texture mode back from the scene.
    void takeFrom(const Scene& scene);

    // The window rectangle on a screen: a size beyond the screen shrinks to it, a size of zero
    // or less is the default, and the window is moved so that it lies wholly on the screen.
    ScreenRect placeOn(const ScreenRect& screen) const;

    // The range a World value is clamped into.
    static std::pair<int, int> worldRange(int n);
};

}  // namespace kinemor
