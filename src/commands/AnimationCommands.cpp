// "&Animation": game skills, from text descriptions or binary containers.
#include <cctype>

#include "animation/BcfReader.h"
#include "animation/SkillReader.h"
#include "commands/MenuCommands.h"
#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

namespace {

// A text description ends in "cmx" in any case; anything else is read as a container.
bool isTextSkill(const std::filesystem::path& path) {
    const std::string name = path.string();
    if (name.size() < 3)
        return false;
    std::string tail = name.substr(name.size() - 3);
    for (char& ch : tail)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return tail == "cmx";
}

// Reads the skill the user wants; a message when reading failed, none also when the user
// cancelled the skill list (then cancelled is set).
Message readSkill(Prompts& prompts, KeyframeAnimation& animation, const std::filesystem::path& path,
                  bool& cancelled) {
    if (isTextSkill(path))
        return readTextSkill(animation, path);
    BcfReader container;
    if (const Message failed = container.listSkills(path))
        return failed;
    int k = 0;
    const std::vector<std::string>& names = container.names();
    if (names.size() >= 2) {
        const auto chosen = prompts.selectSkill({names});
        if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(names.size())) {
            cancelled = true;
            return std::nullopt;
        }
        k = *chosen;
    }
    return readBinarySkill(animation, path, k);
}

}  // namespace

CommandResult runMenu(Scene& scene, Prompts& prompts, const LoadSkillCommand&) {
    CommandResult r;
    prepare(scene);
    const auto path = prompts.openFile(skillOpenFiles());
    if (!path || !confirm(scene, prompts, kConfirmAnimation))
        return r;
    KeyframeAnimation& animation = figure(scene).animation;
    // A skill that cannot be read leaves the figure with the animation it had.
    const AnimationContent before = animation.content();
    bool cancelled = false;
    if (const Message message = readSkill(prompts, animation, *path, cancelled)) {
        animation.restoreContent(before);
        report(prompts, r, *message, kLoadCfpCaption);
    } else if (!cancelled) {
        animation.restart();
        scene.animationTime = 0;
    }
    keyTimesChanged(scene, r);
    r.rebuildPanel = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const SaveSkillCommand& c) {
    CommandResult r;
    prepare(scene);
    saveSkill(scene, prompts, c.ask);
    return r;
}

CommandScope menuScope(std::size_t figure, const LoadSkillCommand&) {
    return animationAndLibrary(figure);
}
CommandScope menuScope(std::size_t figure, const SaveSkillCommand&) {
    CommandScope s;
    s.animation[figure == 1 ? 1 : 0] = true;
    return s;
}

}  // namespace kinemor
