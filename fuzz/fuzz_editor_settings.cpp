// The editor's settings file: its values as EditorSettings reads them from INI text, placed on
// screens of several shapes, handed to a scene and taken back, and written and read again.
// The INI text is split here the way the editor's settings file splits it (sections, the last
// "key=value" of a key, a list value's first part), so the input is the file as a user has it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "scene/EditorSettings.h"
#include "scene/Scene.h"

using namespace kinemor;

namespace {

using Ini = std::map<std::string, std::string, std::less<>>;  // "Section/Key" -> text

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

Ini parseIni(std::string_view text) {
    Ini ini;
    std::string section = "General";
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            section = std::string(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        // A value with commas is a list; the editor takes its first part.
        value = value.substr(0, value.find(','));
        ini[section + "/" + std::string(trimmed(line.substr(0, equals)))] = std::string(value);
    }
    return ini;
}

EditorSettings readIni(const Ini& ini) {
    return EditorSettings::read(
        [&ini](std::string_view section, std::string_view key) -> std::optional<std::string> {
            const auto it = ini.find(std::string(section) + "/" + std::string(key));
            if (it == ini.end())
                return std::nullopt;
            return it->second;
        });
}

Ini writeIni(const EditorSettings& settings, bool placement) {
    Ini ini;
    settings.write(
        [&ini](std::string_view section, std::string_view key, int value) {
            ini[std::string(section) + "/" + std::string(key)] = std::to_string(value);
        },
        placement);
    return ini;
}

// Values every read promises, whatever the file said.
void checkUsable(const EditorSettings& s) {
    KINEMOR_FUZZ_CHECK(s.width > 0 && s.height > 0);
    KINEMOR_FUZZ_CHECK(s.panelWidth >= EditorSettings::kMinPanelWidth && s.panelWidth <= 4000);
    KINEMOR_FUZZ_CHECK(s.textureMode >= 0 && s.textureMode <= 3);
    constexpr int kCaptureMaximum[6] = {2, 5, -1, 5, 3, 5};
    for (std::size_t i = 0; i < s.capture.size(); ++i) {
        if (kCaptureMaximum[i] >= 0)
            KINEMOR_FUZZ_CHECK(s.capture[i] >= 0 && s.capture[i] <= kCaptureMaximum[i]);
    }
    for (int n = 0; n < EditorSettings::kWorldCount; ++n) {
        if (const auto& v = s.world[static_cast<std::size_t>(n)]) {
            const auto [low, high] = EditorSettings::worldRange(n);
            KINEMOR_FUZZ_CHECK(*v >= low && *v <= high);
        }
    }
}

// A window placed on a screen lies wholly on it (sums in a wider type: the check must not
// overflow where the placement did not).
void checkPlacement(const EditorSettings& s) {
    constexpr ScreenRect kScreens[] = {{0, 0, 1280, 900},      {0, 0, 640, 480},
                                       {-1920, 0, 1920, 1080}, {1280, -200, 800, 600},
                                       {0, 0, 1, 1},           {0, 0, 7680, 4320}};
    for (const ScreenRect& screen : kScreens) {
        const ScreenRect r = s.placeOn(screen);
        KINEMOR_FUZZ_CHECK(r.width > 0 && r.width <= screen.width);
        KINEMOR_FUZZ_CHECK(r.height > 0 && r.height <= screen.height);
        KINEMOR_FUZZ_CHECK(r.x >= screen.x && r.y >= screen.y);
        KINEMOR_FUZZ_CHECK(std::int64_t{r.x} + r.width <= std::int64_t{screen.x} + screen.width);
        KINEMOR_FUZZ_CHECK(std::int64_t{r.y} + r.height <= std::int64_t{screen.y} + screen.height);
    }
}

// What a written file reads back as: every value, the World values up to the first one missing.
void checkRoundTrip(const EditorSettings& s) {
    const EditorSettings back = readIni(writeIni(s, true));
    KINEMOR_FUZZ_CHECK(back.x == s.x && back.y == s.y && back.width == s.width &&
                       back.height == s.height && back.maximised == s.maximised &&
                       back.panelWidth == s.panelWidth && back.textureMode == s.textureMode &&
                       back.capture == s.capture);
    bool ended = false;
    for (std::size_t n = 0; n < s.world.size(); ++n) {
        ended = ended || !s.world[n];
        KINEMOR_FUZZ_CHECK(ended ? !back.world[n] : back.world[n] == s.world[n]);
    }
    // A second round changes nothing more.
    KINEMOR_FUZZ_CHECK(writeIni(readIni(writeIni(back, true)), true) == writeIni(back, true));
    // Without placement the [Frame] keys stay out.
    for (const auto& [key, value] : writeIni(s, false))
        KINEMOR_FUZZ_CHECK(key.rfind("Frame/", 0) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const EditorSettings settings = readIni(parseIni({reinterpret_cast<const char*>(data), size}));
    checkUsable(settings);
    checkPlacement(settings);
    checkRoundTrip(settings);

    // The values reach a scene; what the scene hands back for the file reads again as itself.
    // One scene serves every input (making one costs more than the rest of a run); the checks
    // below hold whatever an earlier input left in it.
    static Scene scene;
    settings.applyTo(scene);
    EditorSettings taken = settings;
    taken.takeFrom(scene);
    KINEMOR_FUZZ_CHECK(taken.textureMode == settings.textureMode);
    checkRoundTrip(taken);
    for (int n = 0; n < EditorSettings::kWorldCount; ++n) {
        const auto& v = settings.world[static_cast<std::size_t>(n)];
        // A colour component the file set is the scene's.
        if (v && n < 18)
            KINEMOR_FUZZ_CHECK(scene.GetWorldValue(static_cast<WorldValue>(n)) == *v);
    }
    return 0;
}
