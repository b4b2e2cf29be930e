#include <array>
#include <string>
#include <utility>

#include "mesh/Mesh.h"
#include "mesh/Textures.h"
#include "platform/RenderDevice.h"
#include "platform/TextureSurface.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

// Views into string literals, so the table owns nothing and needs no construction at run time.
struct DefaultNames {
    std::string_view mesh;
    std::string_view texture;
};
// [figure][slot]: head and body of Sim1 and Sim2 when nothing was chosen yet.
constexpr std::array<std::array<DefaultNames, 2>, 2> kDefaultNames{{
    {{{"xskin-c006fa_deb-HEAD-HEAD", "C006FAlgt_deb"},
      {"xskin-b008fafit_01-PELVIS-BODY", "B008FAFitlgt_TWif"}}},
    {{{"xskin-c010ma_baldbeard-HEAD-HEAD", "C010MAlgt_baldbeard01"},
      {"xskin-b002mafit_01-PELVIS-BODY", "B002MAFatlgt_GPA2"}}},
}};

// The catalog is asked for both hands under this one number; handSideMatches then tells the sides
// apart. It is not the slot the file is loaded into.
constexpr int kHandCategory = 2;

// The reference points into the mesh, so a caller that goes on to change or reload the slot must
// copy the string first. The type must already have passed validType, as it indexes the row
// unchecked.
const std::string& rememberedName(const Mesh& mesh, int type, bool isMesh) {
    const auto& row = isMesh ? mesh.meshNameByType : mesh.textureNameByType;
    return row[static_cast<std::size_t>(type)];
}

// Changes the slot's mesh only when the name is new to it: a mesh a snapshot shares is then not
// copied for nothing.
void remember(SharedMesh& part, int type, bool isMesh, std::string_view name) {
    if (rememberedName(*part, type, isMesh) == name)
        return;
    // The row is taken from what edit() returns, not from the mesh read above, because edit() may
    // have put a fresh copy into the slot.
    auto& row = isMesh ? part.edit().meshNameByType : part.edit().textureNameByType;
    row[static_cast<std::size_t>(type)] = std::string(name);
}

bool validType(int type) {
    return type >= 0 && type < kCharacterTypeCount;
}

}  // namespace

Message Scene::loadSlot(Character& c, const std::optional<std::string>& path,
                        const Skeleton& skeleton, int slot, bool isMesh) {
    if (!path)
        return "File not found";
    if (slot < 0 || slot >= kMeshSlotCount)
        return "File not found";
    if (slotLoader)
        return slotLoader(c, *path, skeleton, slot, isMesh, device_);
    // The figure's animation plays on the skeleton its meshes are read against.
    c.animation.setSkeleton(&skeleton);
    return loadSlotFile(c, *path, skeleton, slot, isMesh, device_, textureMode);
}

void Scene::reportLoadError(Message message, std::string_view what) {
    lastError = message;
    exchangeText = std::string(what);
    // A failure nobody has taken yet stays in the list beside the new one.
    if (!pending_.contains(SceneChange::LoadError))
        loadFailures.clear();
    loadFailures.push_back({message, std::string(what)});
    raise(SceneChange::LoadError);
    loadFailed_ = true;
}

void Scene::LoadAppearance() {
    if (meshCatalog.nameCount() == 0)
        meshCatalog.scan();
    if (appearancePending) {
        // The first dressing is no change of the user's: when nothing had changed before it,
        // the dressed figures are the saved look.
        const bool untouched = !stateUnsaved();
        dressUndressedParts();
        if (untouched)
            markStateSaved();
        return;
    }
    // A texture that cannot be made again leaves its mesh untextured; nothing is reported.
    if (!device_)
        return;
    for (auto& c : characters)
        reloadTextures(c, *device_, textureMode);
}

void Scene::dressUndressedParts() {
    // Parts a state file put on before the view was there (a recovery at start) stay: only
    // empty slots are dressed. On a fresh start every slot is empty, and the order is that of
    // the head with its hands, then the body.
    loadFailed_ = false;
    for (int figure = 0; figure < 2; ++figure) {
        const Character& c = characters[static_cast<std::size_t>(figure)];
        // A mesh whose texture never came (a load before the device) is dressed again too.
        auto empty = [&c](int slot) {
            const Mesh& part = *c.parts[static_cast<std::size_t>(slot)];
            return !part.loaded || part.texturePath.empty();
        };
        for (int slot = kHeadSlot; slot <= kBodySlot; ++slot) {
            if (empty(slot))
                loadRememberedSlot(figure, slot);
            if (loadFailed_)
                return;
            if (slot != kHeadSlot)
                continue;
            for (const int side : {1, 0}) {
                if (empty(side == 1 ? kRightHandSlot : kLeftHandSlot))
                    ChooseHand(figure, side);
                if (loadFailed_)
                    return;
            }
        }
    }
    appearancePending = false;
    // Textures of parts put on without a device are made now; one that cannot be made leaves
    // its mesh untextured, as at a device change.
    if (!device_)
        return;
    for (auto& c : characters) {
        for (SharedMesh& part : c.parts) {
            if (part->loaded && !part->texturePath.empty() && !part->texture)
                reloadTexture(part.edit(), *device_, textureMode);
        }
    }
}

void Scene::LoadRememberedPart(int figure, int slot) {
    if (figure < 0 || figure > 1 || slot < kHeadSlot || slot > kBodySlot)
        return;
    loadRememberedSlot(figure, slot);
    if (slot == kHeadSlot && !loadFailed_) {
        ChooseHand(figure, 1);
        if (!loadFailed_)
            ChooseHand(figure, 0);
    }
}

void Scene::loadRememberedSlot(int figure, int slot) {
    if (figure < 0 || figure > 1 || slot < kHeadSlot || slot > kBodySlot)
        return;
    Character& c = characters[static_cast<std::size_t>(figure)];
    const int t = c.characterType;
    if (!validType(t))
        return;
    loadFailed_ = false;
    // A load puts a new mesh into the slot, so the slot is looked up again each time.
    SharedMesh& part = c.parts[static_cast<std::size_t>(slot)];
    const Skeleton& skeleton = skeletons[t >= 2 ? 1 : 0];
    for (const bool isMesh : {true, false}) {
        std::string name = rememberedName(*part, t, isMesh);
        if (name.empty()) {
            const auto& defaults =
                kDefaultNames[static_cast<std::size_t>(figure)][static_cast<std::size_t>(slot)];
            name = std::string(isMesh ? defaults.mesh : defaults.texture);
        }
        if (!meshCatalog.pathOf(name, t, isMesh, slot)) {
            const auto first = meshCatalog.nthName(0, t, isMesh, slot);
            name = first ? std::string(*first) : std::string();
        }
        const auto path = meshCatalog.pathOf(name, t, isMesh, slot);
        if (!path)
            continue;
        remember(part, t, isMesh, name);
        if (auto message = loadSlot(c, path, skeleton, slot, isMesh)) {
            reportLoadError(message, *path);
            return;
        }
    }
}

void Scene::ChooseHand(int figure, int side) {
    if (figure < 0 || figure > 1)
        return;
    Character& c = characters[static_cast<std::size_t>(figure)];
    const int t = c.characterType;
    if (!validType(t))
        return;
    loadFailed_ = false;
    // Side 1 is right; every other value means left.
    const int slot = side == 1 ? kRightHandSlot : kLeftHandSlot;
    SharedMesh& part = c.parts[static_cast<std::size_t>(slot)];
    for (const bool isMesh : {true, false}) {
        std::optional<std::string> name;
        for (int n = 0;; ++n) {
            const auto candidate = meshCatalog.nthName(n, t, isMesh, kHandCategory);
            if (!candidate)
                break;
            if (MeshCatalog::handSideMatches(*candidate, side, isMesh)) {
                name = std::string(*candidate);
                break;
            }
        }
        // No file for this side: the mesh pass is skipped, but the texture is still tried.
        if (!name)
            continue;
        remember(part, t, isMesh, *name);
        const auto path = meshCatalog.pathOf(*name, t, isMesh, kHandCategory);
        if (!path)
            return;
        if (auto message = loadSlot(c, path, skeletonOf(c), slot, isMesh)) {
            reportLoadError(message, *name);
            return;
        }
    }
}

bool Scene::changeCharacterType(int type, bool& refill) {
    // A type outside the four would index the remembered names out of range.
    if (!validType(type))
        return false;
    Character& c = current();
    const int old = c.characterType;
    // Type and skeleton index are set before the hands are chosen, because ChooseHand reads both.
    // Types 0 and 1 use skeleton 0, types 2 and 3 skeleton 1. Head and body are not reloaded here.
    c.characterType = type;
    c.skeletonIndex = type > 1 ? 1 : 0;
    const bool changed = type != old;
    refill = changed;
    if (changed) {
        ChooseHand(currentCharacter, 1);
        ChooseHand(currentCharacter, 0);
    }
    return changed;
}

bool Scene::applyPartFile(PartList list, std::string_view name, bool& refill) {
    Character& c = current();
    const bool body = list == PartList::BodyMesh || list == PartList::BodyTexture;
    const int slot = body ? kBodySlot : kHeadSlot;
    const bool isMesh = list == PartList::BodyMesh || list == PartList::HeadMesh;
    const int t = c.characterType;
    if (!validType(t))
        return false;
    const auto path = meshCatalog.pathOf(name, t, isMesh, slot);
    if (!path)
        return false;
    remember(c.parts[static_cast<std::size_t>(slot)], t, isMesh, name);
    if (auto message = loadSlot(c, path, skeletonOf(c), slot, isMesh))
        reportLoadError(message, name);
    refill = meshCatalog.filter().filterOn && isMesh;
    return refill;
}

AppearanceSnapshot Scene::appearanceSnapshot(int figure) const {
    const Character& c = characters[figure == 1 ? 1 : 0];
    AppearanceSnapshot s;
    s.characterType = c.characterType;
    s.skeletonIndex = c.skeletonIndex;
    s.hidden = c.hidden;
    s.placementStep = c.placementStep;
    s.backgroundColour = c.backgroundColour;
    // Copies the slots' handles; a later edit() on the figure leaves the snapshot's meshes as they
    // were.
    s.parts = c.parts;
    return s;
}

ChangeResult Scene::restoreAppearance(int figure, const AppearanceSnapshot& snapshot) {
    beginChange();
    raise(SceneChange::Refresh);
    const int f = figure == 1 ? 1 : 0;
    Character& c = characters[static_cast<std::size_t>(f)];
    c.characterType = snapshot.characterType;
    c.skeletonIndex = snapshot.skeletonIndex;
    c.hidden = snapshot.hidden;
    c.placementStep = snapshot.placementStep;
    c.backgroundColour = snapshot.backgroundColour;
    c.parts = snapshot.parts;
    if (c.skeletonIndex == 0 || c.skeletonIndex == 1)
        c.animation.setSkeleton(&skeletonOf(c));
    // A snapshot may have outlived the device_ its textures were made by. The mesh is copied
    // only for a texture that could be made.
    if (device_) {
        for (SharedMesh& part : c.parts) {
            const bool gone = !part->texture || part->texture->isLost();
            if (!part->loaded || part->texturePath.empty() || !gone)
                continue;
            if (auto texture = createTexture(*device_, part->texturePath, textureMode))
                part.edit().texture = std::move(texture);
        }
    }
    if (f == currentCharacter) {
        lights_.settings[kBackgroundSetting].colour = c.backgroundColour;
        if (lights_.selectedSetting == kBackgroundSetting)
            lights_.working.colour = c.backgroundColour;
        raise(settingChanged(kBackgroundSetting));
    }
    ChangeResult result;
    result.characterPage = true;
    result.refillLists = true;
    return endChange(std::move(result));
}

}  // namespace kinemor
