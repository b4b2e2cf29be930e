/*
 * Checks how a file name alone chooses a reader; no file is opened. The ASCII ending comparison is
 * tested first, then tables of names run through the animation and mesh choosers. The plain
 * choosers give a kind for each name tried, while the listed variant may answer nothing.
 */
#include "gamefile/GameFileKind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "core/GamePath.h"

namespace kinemor {
namespace {

TEST(EndsWithNoCase, ComparesAsciiLettersWithoutCase) {
    struct Case {
        std::string_view name;
        std::string_view tail;
        bool ends;
    };
    // A tail longer than the name is no match, and an empty tail matches even an empty name. The
    // bytes c9 and e9 are one letter in two cases in Latin-1, but they must stay different.
    const Case cases[] = {
        {"walk.CMX", ".cmx", true},
        {"walk.cmx", ".CMX", true},
        {"walk.cmx.BcF", ".cmx.bcf", true},
        {"walk.cmx", "walk.cmx", true},
        {"mx", "cmx", false},
        {"", "", true},
        {"walk.cmx ", ".cmx", false},
        {"walk.c\xc9x", ".c\xe9x", false},
        {"x.kfd", "", true},
        {"a_cmx", ".cmx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(endsWithNoCase(c.name, c.tail), c.ends) << c.name << " / " << c.tail;
}

// The editor's open dialogs, the command-line tool and the sequencer must send a file to the
// same reader; the catalog lists only the three endings it knows.
TEST(GameFileKind, NamesChooseTheirReader) {
    using K = AnimationFileKind;
    struct Case {
        std::string_view name;
        K named;
        std::optional<K> listed;
    };
    // The nullopt rows show where the two functions part: walkcmx has no dot and moves.bcf lacks
    // the inner .cmx, so neither is listed though both get a reader.
    const Case cases[] = {
        {"walk.kfd", K::KeyframeFile, K::KeyframeFile},
        {"WALK.KFD", K::KeyframeFile, K::KeyframeFile},
        {"walk.cmx", K::TextSkill, K::TextSkill},
        {"walk.CmX", K::TextSkill, K::TextSkill},
        {"walkcmx", K::TextSkill, std::nullopt},
        {"moves.cmx.bcf", K::SkillContainer, K::SkillContainer},
        {"moves.CMX.BCF", K::SkillContainer, K::SkillContainer},
        {"moves.bcf", K::SkillContainer, std::nullopt},
        {"xskill-walk.cfp", K::SkillContainer, std::nullopt},
        {"notes", K::SkillContainer, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(animationFileKind(c.name), c.named) << c.name;
        EXPECT_EQ(listedAnimationFileKind(c.name), c.listed) << c.name;
    }

    // Bmf is the answer for whatever does not end in .skn, including a name shorter than the
    // ending.
    const std::pair<std::string_view, MeshFileKind> meshes[] = {
        {"head.skn", MeshFileKind::Skn}, {"HEAD.SKN", MeshFileKind::Skn},
        {"head.bmf", MeshFileKind::Bmf}, {"head", MeshFileKind::Bmf},
        {"sk", MeshFileKind::Bmf},       {"head.skn.bak", MeshFileKind::Bmf},
    };
    for (const auto& [name, kind] : meshes)
        EXPECT_EQ(meshFileKind(name), kind) << name;
}

}  // namespace
}  // namespace kinemor
