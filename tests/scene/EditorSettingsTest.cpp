/*
 * Checks how the editor's settings travel between the settings file, the settings object and the
 * scene. Reading and writing go through callbacks that get a section and a key, so a plain map can
 * take the place of the file. Reading repairs damaged values, placeOn fits the window to a given
 * screen, and applyTo and takeFrom carry the world values and texture mode to the scene and back.
 * The round trip holds only for values already within the limits that reading applies.
 */
#include "scene/EditorSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "scene/Scene.h"

namespace kinemor {
namespace {

using Ini = std::map<std::string, std::string>;  // "Section/Key" -> text

EditorSettings readIni(const Ini& ini) {
    return EditorSettings::read(
        [&](std::string_view section, std::string_view key) -> std::optional<std::string> {
            // Section and key are joined with a slash. A missing key gives an empty optional,
            // which the reader can tell apart from a key with empty text.
            auto it = ini.find(std::string(section) + "/" + std::string(key));
            if (it == ini.end())
                return std::nullopt;
            return it->second;
        });
}

Ini writeIni(const EditorSettings& s, bool placement) {
    Ini ini;
    s.write(
        [&](std::string_view section, std::string_view key, int value) {
            ini[std::string(section) + "/" + std::string(key)] = std::to_string(value);
        },
        placement);
    return ini;
}

TEST(EditorSettingsTest, MissingFileGivesTheDefaults) {
    const EditorSettings s = readIni({});
    // The default window fits this screen, so placeOn returns it unchanged.
    EXPECT_EQ(ScreenRect(100, 100, 756, 576), s.placeOn({0, 0, 1280, 900}));
    EXPECT_FALSE(s.maximised);
    EXPECT_EQ(0, s.textureMode);
    EXPECT_EQ((std::array<int, 6>{}), s.capture);
    for (const auto& v : s.world)
        EXPECT_FALSE(v.has_value());
}

// Hand-edited or damaged values: what each key ends up as.
TEST(EditorSettingsTest, DamagedValuesAreClampedOrDefaulted) {
    struct Case {
        const char* key;
        const char* text;
        int expected;
    };
    // A negative window position is kept, but a size that is not positive falls back to its
    // default. Trailing letters are ignored, and a number too big for an int becomes INT_MAX.
    // World values are cut to their own limits, as Col20 goes from 1000 to 100. D16Form drops from
    // 9 to 0 instead, while D24Form keeps 77.
    const Case cases[] = {
        {"Frame/X", "abc", 100},      {"Frame/X", "-40", -40},
        {"Frame/W", "-5", 756},       {"Frame/W", "0", 756},
        {"Frame/H", "", 576},         {"Frame/W", "99999999999", INT_MAX},
        {"Frame/W", " 640px", 640},   {"Frame/Split", "10", 300},
        {"Texture/Mode", "7", 3},     {"Texture/Mode", "-1", 0},
        {"Capture/D16Form", "9", 0},  {"Capture/D32Ordr", "3", 3},
        {"Capture/D32Form", "-2", 0}, {"Capture/D24Form", "77", 77},
        {"World/Col0", "300", 255},   {"World/Col2", "-1", 0},
        {"World/Col18", "-5", 0},     {"World/Col20", "1000", 100},
        {"World/Col19", "999", 180},  {"World/Col22", "7", 1},
        {"World/Col28", "12abc", 12}, {"World/Col28", "+361", 360},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = \"" + c.text + "\"");
        const EditorSettings s = readIni({{c.key, c.text}});
        const std::string key = c.key;
        int got = 0;
        if (key == "Frame/X")
            got = s.x;
        else if (key == "Frame/W")
            got = s.width;
        else if (key == "Frame/H")
            got = s.height;
        else if (key == "Frame/Split")
            got = s.panelWidth;
        else if (key == "Texture/Mode")
            got = s.textureMode;
        else if (key.rfind("Capture/", 0) == 0) {
            // The key without the 8 characters of Capture/ picks the position in the array.
            for (std::size_t i = 0; i < EditorSettings::kCaptureKeys.size(); ++i) {
                if (key.substr(8) == EditorSettings::kCaptureKeys[i])
                    got = s.capture[i];
            }
        } else {
            // World/Col is 9 characters long, so World/Col19 leaves 19. The value must be present
            // before it is dereferenced.
            const int n = std::stoi(key.substr(9));
            ASSERT_TRUE(s.world[static_cast<std::size_t>(n)].has_value());
            got = *s.world[static_cast<std::size_t>(n)];
        }
        EXPECT_EQ(c.expected, got);
    }
}

TEST(EditorSettingsTest, WindowIsPlacedWhollyOnTheScreen) {
    struct Case {
        int x, y, w, h;
        ScreenRect screen;
        ScreenRect expected;
    };
    // The size is limited to the screen, and the position so that the far edge still fits: 1280 -
    // 756 = 524. With a width of 3000 cut to 1280, only x = 0 is left. In the last case x + width
    // would overflow an int.
    const Case cases[] = {
        // X beyond the screen: flush with the right edge.
        {5000, 100, 756, 576, {0, 0, 1280, 900}, {524, 100, 756, 576}},
        // W beyond the screen: as wide as the screen, at x = 0.
        {100, 100, 3000, 576, {0, 0, 1280, 900}, {0, 100, 1280, 576}},
        // A position left of and above every screen.
        {-900, -70000, 756, 576, {0, 0, 1280, 900}, {0, 0, 756, 576}},
        // A screen that does not start at the origin.
        {0, 0, 800, 600, {1920, 30, 1024, 738}, {1920, 30, 800, 600}},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, {0, 0, 1280, 900}, {0, 0, 1280, 900}},
    };
    for (const auto& c : cases) {
        EditorSettings s;
        s.x = c.x;
        s.y = c.y;
        s.width = c.w;
        s.height = c.h;
        EXPECT_EQ(c.expected, s.placeOn(c.screen)) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST(EditorSettingsTest, WriteThenReadRestoresEveryValue) {
    EditorSettings s;
    s.x = 37;
    s.y = 52;
    s.width = 1001;
    s.height = 702;
    s.maximised = true;
    s.panelWidth = 420;
    s.textureMode = 2;
    s.capture = {1, 4, 9, 5, 3, 2};
    // Values must lie inside the limits applied on reading, or they would come back changed. The
    // largest of the first 18 is 17 * 7 = 119, and 1 suits the later entries, some of which allow
    // no more. None is negative, as that would end the writing early.
    for (int n = 0; n < EditorSettings::kWorldCount; ++n)
        s.world[static_cast<std::size_t>(n)] = n < 18 ? n * 7 : 1;
    const EditorSettings back = readIni(writeIni(s, true));
    // The screen is large enough for the window to keep its place and size.
    EXPECT_EQ(ScreenRect(37, 52, 1001, 702), back.placeOn({0, 0, 4000, 4000}));
    EXPECT_TRUE(back.maximised);
    EXPECT_EQ(420, back.panelWidth);
    EXPECT_EQ(2, back.textureMode);
    EXPECT_EQ(s.capture, back.capture);
    EXPECT_EQ(s.world, back.world);
}

TEST(EditorSettingsTest, MinimisedCloseWritesEverythingButThePlacement) {
    EditorSettings s;
    s.textureMode = 1;
    s.world[0] = 12;
    const Ini ini = writeIni(s, false);
    // rfind with position 0 returns 0 only for a key that begins with Frame/.
    for (const auto& [key, value] : ini)
        EXPECT_NE(0u, key.rfind("Frame/", 0)) << key;
    EXPECT_EQ("1", ini.at("Texture/Mode"));
    EXPECT_EQ("12", ini.at("World/Col0"));
    EXPECT_EQ("0", ini.at("Capture/D32Ordr"));
}

TEST(EditorSettingsTest, WorldValuesReachTheSceneAndComeBack) {
    Scene scene;
    // Camera direction 300 is a real direction and must survive; the Background's direction
    // has no use and keeps the rule that large values mean "not set".
    const EditorSettings s = readIni({{"World/Col0", "10"},
                                      {"World/Col1", "20"},
                                      {"World/Col2", "30"},
                                      {"World/Col28", "300"},
                                      {"World/Col18", "250"},
                                      {"World/Col32", "1"},
                                      {"Texture/Mode", "2"}});
    s.applyTo(scene);
    // Col0 fills the lowest byte, Col1 the next and Col2 the third: 10, 20 and 30 are 0x0A, 0x14
    // and 0x1E.
    EXPECT_EQ(0x001E140Au, scene.lights().settings[kBackgroundSetting].colour);
    EXPECT_EQ(0x001E140Au, scene.characters[1].backgroundColour);
    EXPECT_EQ(300, scene.lights().settings[kCameraSetting].direction);
    // Col18 came in as 250 and ends at 180, while Col28 may go up to 360.
    EXPECT_EQ(180, scene.lights().settings[kBackgroundSetting].direction);
    EXPECT_TRUE(scene.lights().settings[kCameraSetting].flag);
    EXPECT_EQ(2, scene.textureMode);

    // The way back: from the scene into fresh settings and out to text.
    EditorSettings out;
    out.takeFrom(scene);
    const Ini ini = writeIni(out, true);
    EXPECT_EQ("300", ini.at("World/Col28"));
    EXPECT_EQ("10", ini.at("World/Col0"));
    EXPECT_EQ("2", ini.at("Texture/Mode"));
    EXPECT_TRUE(ini.count("World/Col52"));
}

TEST(EditorSettingsTest, WorldSectionStopsAtTheFirstNegativeValue) {
    EditorSettings s;
    for (auto& v : s.world)
        v = 5;
    // Writing ends at entry 20, so entry 21 is left out too, although its own value of 5 is not
    // negative.
    s.world[20] = -3;
    const Ini ini = writeIni(s, true);
    EXPECT_TRUE(ini.count("World/Col19"));
    EXPECT_FALSE(ini.count("World/Col20"));
    EXPECT_FALSE(ini.count("World/Col21"));
}

}  // namespace
}  // namespace kinemor
