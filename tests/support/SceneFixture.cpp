/*
 * Fills a game data tree with the files the scene tests look for and replaces the scene's slot
 * loading with a recorder. The file names matter here, not their content, since the recorder marks
 * parts as loaded without opening anything. Set failOn before the scene starts loading.
 */
#include "support/SceneFixture.h"

#include "support/SkeletonFixture.h"

namespace kinemor::testing {

void addSceneGameData(GameDataTree& tree, bool withDefaultHeads) {
    fixture::writeHumanoidSkeleton(tree.gameData(), 0);
    fixture::writeHumanoidSkeleton(tree.gameData(), 1);
    using F = AppearanceFiles;
    // Without these meshes the female head folder still gets the zed head below, while the male
    // one has none. The default head textures are added either way.
    if (withDefaultHeads) {
        tree.addFile(std::string("ObjF/Head/") + F::kSim1Head + ".skn");
        tree.addFile(std::string("ObjM/Head/") + F::kSim2Head + ".skn");
    }
    tree.addFile(std::string("TexF/Head/") + F::kSim1HeadTexture + ".bmp");
    tree.addFile(std::string("ObjF/Body/") + F::kSim1Body + ".skn");
    tree.addFile(std::string("TexF/Body/") + F::kSim1BodyTexture + ".bmp");
    tree.addFile(std::string("TexM/Head/") + F::kSim2HeadTexture + ".bmp");
    tree.addFile(std::string("ObjM/Body/") + F::kSim2Body + ".skn");
    tree.addFile(std::string("TexM/Body/") + F::kSim2BodyTexture + ".bmp");
    // A second adult female head, listed after the default one.
    tree.addFile("ObjF/Head/xskin-c007fa_zed-HEAD-HEAD.skn");
    // Heads and bodies of the children; hands of every type. Left hands are listed first.
    const char* letters = "MFBG";
    // The first two letters are the adults, whose heads and bodies are added above, so the child
    // files start at t = 2. For B that gives ObjB/Head/xskin-c020bc_kid-HEAD-HEAD.skn and
    // TexB/Head/C020BClgt_kid.bmp.
    for (int t = 0; t < 4; ++t) {
        const std::string l(1, letters[t]);
        const std::string lower(1, static_cast<char>(letters[t] + ('a' - 'A')));
        if (t >= 2) {
            tree.addFile("Obj" + l + "/Head/xskin-c020" + lower + "c_kid-HEAD-HEAD.skn");
            tree.addFile("Tex" + l + "/Head/C020" + l + "Clgt_kid.bmp");
            tree.addFile("Obj" + l + "/Body/xskin-b020" + lower + "cfit_kid-PELVIS-BODY.skn");
            tree.addFile("Tex" + l + "/Body/B020" + l + "CFitlgt_kid.bmp");
        }
        tree.addFile("Obj" + l + "/Hand/xskin-h" + lower + "alhand.skn");
        tree.addFile("Obj" + l + "/Hand/xskin-h" + lower + "arhand.skn");
        tree.addFile("Tex" + l + "/Hand/h" + lower + "allgt.bmp");
        tree.addFile("Tex" + l + "/Hand/h" + lower + "arlgt.bmp");
    }
}

RecordingSlotLoader::RecordingSlotLoader(Scene& scene) : scene_(scene) {
    // The hook holds this object's address and is not taken out again, so the recorder must stay
    // in place for as long as the scene may load a slot.
    scene_.slotLoader = [this](Character& c, const std::filesystem::path& path,
                               const Skeleton& skeleton, int slot, bool isMesh,
                               RenderDevice* device) -> Message {
        // Figures and skeletons are told apart by address, not by content. Anything that is not
        // the second character counts as figure 0.
        const int figure = &c == &scene_.characters[1] ? 1 : 0;
        const std::string file = path.filename().string();
        // Recorded before any check, so failed loads appear in loads too.
        loads.push_back({figure, file, slot, isMesh, &skeleton == &scene_.skeletons[1]});
        if (failOn.count(file))
            return isMesh ? Message("Invalid data") : Message("Failed to load texture");
        // Textures need a device and meshes do not. A name in failOn fails before this, with its
        // own message.
        if (!isMesh && !device)
            return "Texture device undefined";
        Mesh& mesh = c.parts[static_cast<std::size_t>(slot)].edit();
        if (isMesh) {
            mesh.loaded = true;
            mesh.skinName = file;
        } else {
            // The texture keeps its full path, whereas the mesh above is given the bare file name.
            mesh.texturePath = path.string();
        }
        return std::nullopt;
    };
}

}  // namespace kinemor::testing
