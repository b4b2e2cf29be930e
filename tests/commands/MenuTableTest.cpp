/*
 * Checks that the menu table is consistent in itself and with the command lookup. The table is
 * walked row by row, where id 0 marks a separator and another id an item with a text, a command
 * and an enable rule. A separate list of ids is the yardstick for completeness, so a new menu item
 * must be added to it as well as to the table. The other tests cover what the user meets: distinct
 * texts and mnemonics, well-placed separators, and the mode an item needs to be enabled.
 */
#include "commands/MenuTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "commands/MenuDispatch.h"

namespace kinemor {
namespace {

// Every menu id the commands know, as the main window and the tests send them.
constexpr int kAllMenuIds[] = {menu_id::kNewPoseLibrary,    menu_id::kLoadPoseLibrary,
                               menu_id::kSavePoseLibrary,   menu_id::kSaveAsPoseLibrary,
                               menu_id::kSelectPose,        menu_id::kSavePoseToLibrary,
                               menu_id::kLoadKeyframes,     menu_id::kSaveKeyframes,
                               menu_id::kSaveAsKeyframes,   menu_id::kConvertToCfp,
                               menu_id::kNewBounce,         menu_id::kNewTranslation,
                               menu_id::kAddKeyframe,       menu_id::kMoveKeyframe,
                               menu_id::kScaleAnimation,    menu_id::kLoadSkill,
                               menu_id::kSaveSkill,         menu_id::kSaveAsSkill,
                               menu_id::kChangeLeftHand,    menu_id::kChangeRightHand,
                               menu_id::kAddProps,          menu_id::kClearProps,
                               menu_id::kExportObj,         menu_id::kImportObj,
                               menu_id::kExportHeadSkn,     menu_id::kExportBodySkn,
                               menu_id::kExportLeftHandSkn, menu_id::kExportRightHandSkn,
                               menu_id::kExportPropSkn,     menu_id::kCaptureFull,
                               menu_id::kCaptureHalf,       menu_id::kHelp};

// The comparison of the two sets finds ids missing from the table, and the lookup inside the loop
// finds rows missing from the list. A repeated id fails at the insert.
TEST(MenuTable, EveryMenuIdHasOneRowWithACommandAndEveryRowIsAMenuId) {
    std::set<int> known(std::begin(kAllMenuIds), std::end(kAllMenuIds));
    std::set<int> seen;
    for (const MenuRow& row : menuTable()) {
        if (row.id == 0) {
            EXPECT_FALSE(row.command.has_value());
            continue;
        }
        EXPECT_TRUE(seen.insert(row.id).second) << "two rows for id " << row.id;
        EXPECT_TRUE(known.contains(row.id)) << "row " << row.text << " has no menu id";
        ASSERT_TRUE(row.command.has_value()) << row.text;
        // index() compares the type of command, not its fields, so two commands that differ in a
        // flag count as equal here.
        EXPECT_EQ(menuCommand(row.id)->index(), row.command->index()) << row.text;
    }
    EXPECT_EQ(seen, known);
    for (int id : kAllMenuIds)
        EXPECT_TRUE(menuCommand(id).has_value()) << id;
}

TEST(MenuTable, TextsAndMnemonicsAreUniqueWithinEachMenu) {
    std::set<std::pair<EditorMenu, std::string>> texts;
    // Keyed by menu and letter together, so two menus may share a letter.
    std::set<std::pair<EditorMenu, char>> mnemonics;
    for (const MenuRow& row : menuTable()) {
        if (row.id == 0)
            continue;
        const std::string text = row.text;
        EXPECT_TRUE(texts.insert({row.menu, text}).second) << text;
        const std::size_t amp = text.find('&');
        ASSERT_NE(amp, std::string::npos) << text;
        ASSERT_LT(amp + 1, text.size()) << text;
        // The mnemonic is the character after '&', lowered so that case does not make two keys
        // distinct: "&Capture" gives 'c'. The cast is needed because tolower is undefined for a
        // negative char.
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])));
        EXPECT_TRUE(mnemonics.insert({row.menu, key}).second) << text;
    }
}

TEST(MenuTable, SeparatorsOnlyBetweenItems) {
    std::map<EditorMenu, int> lastWasItem;  // -1 nothing yet, 0 separator, 1 item
    for (const MenuRow& row : menuTable()) {
        // A menu met for the first time starts at -1, so a separator as its first row fails, just
        // as one after another separator (0) does.
        const auto [it, fresh] = lastWasItem.try_emplace(row.menu, -1);
        if (row.id == 0) {
            EXPECT_EQ(it->second, 1) << "separator at the start or doubled";
        }
        it->second = row.id == 0 ? 0 : 1;
    }
    for (const auto& [menu, last] : lastWasItem)
        EXPECT_EQ(last, 1) << "menu " << static_cast<int>(menu) << " ends with a separator";
}

TEST(MenuTable, EnableRulesOfTheSaveAndEditItems) {
    const std::pair<int, MenuRule> cases[] = {
        {menu_id::kSaveKeyframes, MenuRule::Keyframed},
        {menu_id::kSaveAsKeyframes, MenuRule::Always},
        {menu_id::kConvertToCfp, MenuRule::Keyframed},
        {menu_id::kAddKeyframe, MenuRule::Keyframed},
        {menu_id::kMoveKeyframe, MenuRule::Keyframed},
        {menu_id::kScaleAnimation, MenuRule::Keyframed},
        {menu_id::kLoadSkill, MenuRule::Always},
        {menu_id::kSaveSkill, MenuRule::PerFrame},
        {menu_id::kSaveAsSkill, MenuRule::PerFrame},
        {menu_id::kNewBounce, MenuRule::Always},
    };
    for (const auto& [id, rule] : cases) {
        ASSERT_NE(menuRow(id), nullptr) << id;
        EXPECT_EQ(menuRow(id)->rule, rule) << menuRow(id)->text;
    }
    // Separators share id 0, so looking it up must not find one of them.
    EXPECT_EQ(menuRow(0), nullptr);
    EXPECT_EQ(menuRow(1), nullptr);
}

}  // namespace
}  // namespace kinemor
