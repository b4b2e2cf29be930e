// "&Props/Hands": hands and up to four props of the controlled figure.
#include "commands/DialogRequests.h"
#include "commands/MenuCommands.h"
#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

namespace {

constexpr std::string_view kTooManyProps = "Too many props attached to Sim";
constexpr std::string_view kCannotAddProp = "Cannot add prop";
constexpr std::string_view kMeshLoadFailed = "Failed to load mesh";
constexpr std::string_view kTextureLoadFailed = "Failed to load texture";

// Catalog group of the props: the files that fit no naming rule.
constexpr int kPropGroup = 4;
constexpr int kHandCategory = 2;
constexpr int kPropCategory = 0;

// The slot a choice fills: a hand's own slot, or the first prop slot without a loaded mesh.
int slotFor(const Character& c, SlotChoice choice) {
    switch (choice) {
        case SlotChoice::LeftHand:
            return kLeftHandSlot;
        case SlotChoice::RightHand:
            return kRightHandSlot;
        case SlotChoice::AddProp:
            break;
    }
    for (int slot = kFirstPropSlot; slot < kMeshSlotCount; ++slot) {
        if (!c.parts[static_cast<std::size_t>(slot)]->loaded)
            return slot;
    }
    return -1;
}

void clearProps(Character& c) {
    for (int slot = kFirstPropSlot; slot < kMeshSlotCount; ++slot) {
        SharedMesh& part = c.parts[static_cast<std::size_t>(slot)];
        // An empty mesh in its place, so a snapshot keeps the prop it recorded.
        if (part->loaded)
            part = SharedMesh(part->unloadedCopy());
    }
}

CommandScope appearanceOf(std::size_t figure) {
    CommandScope s;
    const std::size_t f = figure == 1 ? 1 : 0;
    s.appearance[f] = true;
    s.animation[f] = true;  // the pending edit is committed, the skeleton bound
    return s;
}

}  // namespace

CommandResult runMenu(Scene& scene, Prompts& prompts, const ChangeSlotCommand& c) {
    CommandResult r;
    prepare(scene);
    Character& character = figure(scene);
    const int slot = slotFor(character, c.choice);
    if (slot < 0) {
        report(prompts, r, kTooManyProps, kCannotAddProp);
        return r;
    }
    const int type = character.characterType;
    const bool prop = c.choice == SlotChoice::AddProp;
    const auto chosen = askChangeProp(prompts, scene.meshCatalog, type, static_cast<int>(c.choice),
                                      scene.rememberedSelections);
    if (!chosen)
        return r;
    const std::size_t row = prop ? 0 : static_cast<std::size_t>(type);
    const int group = prop ? kPropGroup : type;
    const int category = prop ? kPropCategory : kHandCategory;
    const Skeleton& skeleton = scene.skeletonOf(character);

    if (row < character.parts[static_cast<std::size_t>(slot)]->meshNameByType.size()) {
        Mesh& mesh = character.parts[static_cast<std::size_t>(slot)].edit();
        mesh.meshNameByType[row] = chosen->meshName;
        mesh.textureNameByType[row] = chosen->textureName;
    }
    // A failed mesh does not keep the texture from loading.
    const auto meshPath = scene.meshCatalog.pathOf(chosen->meshName, group, true, category);
    if (const Message message = scene.loadSlot(character, meshPath, skeleton, slot, true))
        report(prompts, r, *message, kMeshLoadFailed);
    const auto texturePath = scene.meshCatalog.pathOf(chosen->textureName, group, false, category);
    if (const Message message = scene.loadSlot(character, texturePath, skeleton, slot, false))
        report(prompts, r, *message, kTextureLoadFailed);
    r.redrawView = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts&, const ClearPropsCommand&) {
    CommandResult r;
    prepare(scene);
    clearProps(figure(scene));
    r.redrawView = true;
    return r;
}

CommandScope menuScope(std::size_t figure, const ChangeSlotCommand&) {
    return appearanceOf(figure);
}
CommandScope menuScope(std::size_t figure, const ClearPropsCommand&) {
    return appearanceOf(figure);
}

}  // namespace kinemor
