/*
 * Turns the text of the settings file into checked numbers and back, and carries the texture mode
 * and World values between those numbers and a Scene. read builds a whole object through the
 * lookup callback, applyTo hands it to the scene, takeFrom collects the scene's values again and
 * write passes them to the store callback. World entries stay optional on the whole way, so a key
 * absent from the file leaves the scene's own value alone.
 */
#include "scene/EditorSettings.h"

#include <algorithm>
#include <cctype>

#include "core/Numbers.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

// The number at the start of a text, like "%d" reads it; none when the text holds no number.
std::optional<int> numberIn(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    std::size_t i = 0;
    // The cast matters: std::isspace and std::isdigit are undefined for negative char values,
    // which bytes above 127 can be.
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i])))
        ++i;
    if (i < text->size() && ((*text)[i] == '-' || (*text)[i] == '+'))
        ++i;
    // Without a digit here the text counts as missing and the caller's default applies: " -12px"
    // passes, "px12" and a lone "-" do not.
    if (i >= text->size() || !std::isdigit(static_cast<unsigned char>((*text)[i])))
        return std::nullopt;
    return parseInt(text->c_str());
}

// Capture settings index small tables; a value outside its table means the first entry.
constexpr std::array<int, 6> kCaptureMaximum{2, 5, 0, 5, 3, 5};

std::string colKey(int n) {
    return "Col" + std::to_string(n);
}

}  // namespace

std::pair<int, int> EditorSettings::worldRange(int n) {
    // Values 0..17 are colour bytes. From 18 on each setting takes five values: direction,
    // elevation, zoom, offset, flag. For n = 32, (32 - 18) % 5 is 4, a flag with range 0..1.
    if (n < 18)
        return {0, 255};
    switch ((n - 18) % 5) {
        case 0:
            return {0, 360};
        case 1:
            return {0, 180};
        case 4:
            return {0, 1};
        default:
            return {0, 100};
    }
}

EditorSettings EditorSettings::read(const Lookup& lookup) {
    EditorSettings s;
    auto get = [&](std::string_view section, std::string_view key) {
        return numberIn(lookup(section, key));
    };
    s.x = get("Frame", "X").value_or(kDefaultX);
    s.y = get("Frame", "Y").value_or(kDefaultY);
    s.width = get("Frame", "W").value_or(kDefaultWidth);
    s.height = get("Frame", "H").value_or(kDefaultHeight);
    // value_or covers only a missing key; a stored zero or negative size is still a number and
    // needs its own test.
    if (s.width <= 0)
        s.width = kDefaultWidth;
    if (s.height <= 0)
        s.height = kDefaultHeight;
    s.maximised = get("Frame", "M").value_or(0) == 1;
    s.panelWidth =
        std::clamp(get("Frame", "Split").value_or(kDefaultPanelWidth), kMinPanelWidth, 4000);
    s.textureMode = std::clamp(get("Texture", "Mode").value_or(0), 0, 3);
    for (std::size_t i = 0; i < kCaptureKeys.size(); ++i) {
        const int v = get("Capture", kCaptureKeys[i]).value_or(0);
        // D24Form is not used by the capture: it goes back to the file as it came.
        if (i == 2)
            s.capture[i] = v;
        else
            s.capture[i] = (v < 0 || v > kCaptureMaximum[i]) ? 0 : v;
    }
    for (int n = 0; n < kWorldCount; ++n) {
        if (auto v = get("World", colKey(n))) {
            const auto [low, high] = worldRange(n);
            s.world[static_cast<std::size_t>(n)] = std::clamp(*v, low, high);
        }
    }
    return s;
}

void EditorSettings::write(const Store& store, bool placement) const {
    if (placement) {
        store("Frame", "X", x);
        store("Frame", "W", width);
        store("Frame", "Y", y);
        store("Frame", "H", height);
        store("Frame", "M", maximised ? 1 : 0);
        store("Frame", "Split", panelWidth);
    }
    store("Texture", "Mode", textureMode);
    for (int n = 0; n < kWorldCount; ++n) {
        const auto& v = world[static_cast<std::size_t>(n)];
        // An empty entry ends the section as well: if Col5 is empty, Col6 and later are not
        // written even when they hold values.
        if (!v || *v < 0)
            break;
        store("World", colKey(n), *v);
    }
    for (std::size_t i = 0; i < kCaptureKeys.size(); ++i)
        store("Capture", kCaptureKeys[i], capture[i]);
}

void EditorSettings::applyTo(Scene& scene) const {
    scene.textureMode = textureMode;
    for (int n = 0; n < kWorldCount; ++n) {
        if (const auto& v = world[static_cast<std::size_t>(n)])
            scene.SetWorldValue(static_cast<WorldValue>(n), *v);
    }
}

void EditorSettings::takeFrom(const Scene& scene) {
    textureMode = scene.textureMode;
    for (int n = 0; n < kWorldCount; ++n) {
        const int v = scene.GetWorldValue(static_cast<WorldValue>(n));
        world[static_cast<std::size_t>(n)] = v < 0 ? std::nullopt : std::optional<int>(v);
    }
}

ScreenRect EditorSettings::placeOn(const ScreenRect& screen) const {
    ScreenRect r;
    r.width = std::min(width > 0 ? width : kDefaultWidth, screen.width);
    r.height = std::min(height > 0 ? height : kDefaultHeight, screen.height);
    // The size is settled first because the position depends on it: with x 1800, width 756 and a
    // screen 0..1920 the window moves to 1164.
    r.x = std::max(screen.x, std::min(x, screen.x + screen.width - r.width));
    r.y = std::max(screen.y, std::min(y, screen.y + screen.height - r.height));
    return r;
}

}  // namespace kinemor
