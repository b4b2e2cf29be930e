/*
 * Builds the demo folder from a plan: a list of items that pair a file's path and catalog place
 * with a closure that models or paints its content. The add functions fill the plan, and nothing
 * is modelled or painted until writeDemoGameData calls the closures. demoFiles walks the same
 * plan, so its list agrees with the written files in content and order. Skeletons are written
 * first and loaded back, because the meshes, the animations and the pose library are built on
 * them. The first failure ends the run with a message and leaves the files written so far in
 * place.
 */
#include "tools/DemoGameData.h"

#include <functional>
#include <system_error>

#include "mesh/BmfWriter.h"
#include "mesh/Mesh.h"
#include "mesh/SknExport.h"
#include "skeleton/Skeleton.h"
#include "tools/BmpWriter.h"
#include "tools/DemoAnimations.h"
#include "tools/DemoLibrary.h"
#include "tools/DemoMeshes.h"
#include "tools/DemoSkeletons.h"
#include "tools/DemoTextures.h"

namespace kinemor {

namespace {

// These values go unchanged into DemoFile::category, so they must stay equal to the numbers
// documented there.
enum Category { kHead = 0, kBody = 1, kHands = 2 };

// What a demo file is made of.
struct Item {
    // Its isMesh flag tells which of the other fields are filled: the two names and shape for a
    // mesh, paint and palette for a texture. The unused closure stays empty, and calling an empty
    // std::function throws, so test the flag first.
    DemoFile file;
    std::string skinName;     // meshes
    std::string textureName;  // meshes: the texture they are painted for
    std::function<void(MeshBuilder&)> shape;
    std::function<Image()> paint;
    bool palette = false;  // textures: 8-bit with a palette
};

// Collects the items in the order they will be written. Closures stored here run long after the
// add functions have returned, so they must own what they capture.
struct Plan {
    std::vector<Item> items;

    void mesh(const std::string& path, int group, int category, int bodyType,
              const std::string& texture, std::function<void(MeshBuilder&)> shape) {
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare file name works
        // too. Searching for the dot only after the slash keeps a dot in a folder name from
        // cutting the name short.
        const std::size_t slash = path.rfind('/');
        const std::size_t dot = path.find('.', slash + 1);
        Item item;
        item.file = {path, true, group, category, bodyType};
        // The skin name is the file name up to its first dot: "Props/prop-ball.skn" gives
        // "prop-ball".
        item.skinName = path.substr(slash + 1, dot - slash - 1);
        item.textureName = texture;
        item.shape = std::move(shape);
        items.push_back(std::move(item));
    }
    void texture(const std::string& path, int group, int category, bool palette,
                 std::function<Image()> paint) {
        Item item;
        // The body type is only a filler 0 here; the writer reads it for meshes alone.
        item.file = {path, false, group, category, 0};
        item.paint = std::move(paint);
        item.palette = palette;
        items.push_back(std::move(item));
    }
    // One texture per skin tone; the tone goes where "%" stands in the name.
    void tones(const std::string& pattern, int group, int category, bool palette,
               const std::function<Image(int)>& paint) {
        for (int tone = 0; tone < kSkinToneCount; ++tone) {
            std::string path = pattern;
            // The pattern must contain a '%': without one find returns npos and replace throws
            // std::out_of_range.
            path.replace(path.find('%'), 1, skinToneName(tone));
            // paint is a reference to the caller's temporary, so the closure copies it along with
            // the tone; capturing by reference would leave it dangling.
            texture(path, group, category, palette, [paint, tone] { return paint(tone); });
        }
    }
};

// The texture name stored in a mesh: no folder, no extension, and "lgt" as the tone.
// "Textures/C006FA%_deb.bmp" becomes "C006FAlgt_deb". A mesh names just this one texture, although
// the plan holds one per tone.
std::string lightName(const std::string& pattern) {
    std::string name = pattern.substr(pattern.rfind('/') + 1);
    name.replace(name.find('%'), 1, "lgt");
    return name.substr(0, name.find('.'));
}

struct HeadSpec {
    const char* mesh;
    const char* texture;  // with '%' for the tone
    HeadShape shape;
    HeadLook look;
    bool bmf;
};

struct BodySpec {
    const char* mesh;
    const char* texture;
    float build;
    Outfit outfit;
};

// Adds one head mesh and its texture in each skin tone. Types 0 and 1 use the adult skeleton, 2
// and 3 the child one; the type also serves as the catalog group. The closures copy shape and look
// out of the spec, which is a temporary in makePlan.
void addHead(Plan& plan, int type, const HeadSpec& head) {
    const int bodyType = type >= 2 ? kChild : kAdult;
    const std::string texture = head.texture;
    plan.mesh(
        head.mesh, type, kHead, bodyType, lightName(texture),
        [bodyType, shape = head.shape](MeshBuilder& b) { buildDemoHead(b, bodyType, shape); });
    plan.tones(texture, type, kHead, true,
               [look = head.look](int tone) { return paintHead(look, tone); });
}

// Works as addHead does, with two differences: types 1 and 3 get the female torso proportions, and
// the textures are written as 24-bit images instead of 8-bit ones with a palette.
void addBody(Plan& plan, int type, const BodySpec& body) {
    const int bodyType = type >= 2 ? kChild : kAdult;
    const bool female = type == 1 || type == 3;
    const std::string texture = body.texture;
    plan.mesh(body.mesh, type, kBody, bodyType, lightName(texture),
              [bodyType, build = body.build, female](MeshBuilder& b) {
                  buildDemoBody(b, bodyType, build, female);
              });
    plan.tones(texture, type, kBody, false,
               [outfit = body.outfit](int tone) { return paintBody(outfit, tone); });
}

// Left and right hand meshes with their textures ('@' in the names stands for L or R).
void addHands(Plan& plan, int group, int bodyType, const std::string& mesh,
              const std::string& texture) {
    // Side 0 is left and 1 is right, the same numbering buildDemoHand uses to choose the bones and
    // the sign of x.
    for (int side = 0; side < 2; ++side) {
        const char letter = side == 0 ? 'L' : 'R';
        std::string meshPath = mesh, texturePath = texture;
        // This overload puts one copy of the letter in place of the '@'. It has to happen before
        // lightName and tones see the path, so that both keep the side: "Hands/hma@%01.bmp"
        // becomes "Hands/hmaL%01.bmp", and the left mesh then names "hmaLlgt01".
        meshPath.replace(meshPath.find('@'), 1, 1, letter);
        texturePath.replace(texturePath.find('@'), 1, 1, letter);
        plan.mesh(meshPath, group, kHands, bodyType, lightName(texturePath),
                  [bodyType, side](MeshBuilder& b) { buildDemoHand(b, bodyType, side); });
        plan.tones(texturePath, group, kHands, true,
                   [side](int tone) { return paintHand(tone, side); });
    }
}

// Lets makePlan give an outfit in one expression. The four colours and the four flags are told
// apart by position alone, so swapping two of a kind still compiles and merely changes the
// clothes.
Outfit outfit(std::uint32_t top, std::uint32_t bottom, std::uint32_t shoes, std::uint32_t accent,
              bool skirt, bool longSleeves, bool buttons, bool stripes) {
    Outfit o;
    o.top = top;
    o.bottom = bottom;
    o.shoes = shoes;
    o.accent = accent;
    o.skirt = skirt;
    o.longSleeves = longSleeves;
    o.buttons = buttons;
    o.stripes = stripes;
    return o;
}

// The same kind of helper for heads; the hair colour comes first and the eye colour last, both
// plain integers that the compiler cannot tell apart.
HeadLook look(std::uint32_t hair, HairStyle style, bool beard, bool lipstick, std::uint32_t eyes) {
    HeadLook l;
    l.hair = hair;
    l.style = style;
    l.beard = beard;
    l.lipstick = lipstick;
    l.eyes = eyes;
    return l;
}

// Lists 8 heads, 10 bodies and 5 pairs of hands, which makes 28 meshes with one texture per skin
// tone each, and then two props with a single texture each. The plan depends on nothing outside,
// so each call gives the same items in the same order.
Plan makePlan() {
    Plan plan;
    // Adult male. Default head and body are found by name; others sit in the sorted folders.
    addHead(plan, 0,
            {"Skins/xskin-c010ma_baldbeard-HEAD-HEAD.skn",
             "Textures/C010MA%_baldbeard01.bmp",
             {1.05f, 1.0f, 1.1f},
             look(0x4A3626, HairStyle::Bald, true, false, 0x5A4030),
             false});
    addHead(plan, 0,
            {"ObjM/Head/xskin-c011ma_short-HEAD-HEAD.bmf",
             "TexM/Head/C011MA%_short.bmp",
             {1.0f, 1.0f, 1.0f},
             look(0x2A1C12, HairStyle::Short, false, false, 0x3B5E8C),
             true});
    addBody(plan, 0,
            {"Skins/xskin-b002mafit_01-PELVIS-BODY.skn", "Textures/B002MAFat%_GPA2.bmp", kFitBuild,
             outfit(0x3C64A8, 0x40444C, 0x2A1E16, 0xE8E8E8, false, true, true, false)});
    addBody(plan, 0,
            {"ObjM/Body/xskin-b003mafat_01-PELVIS-BODY.bmf", "TexM/Body/B003MAFat%_check.bmp",
             kFatBuild, outfit(0x3E7A48, 0x5A4A38, 0x3A2A1C, 0xD8D0A8, false, true, false, true)});
    addBody(plan, 0,
            {"Skins/xskin-b004maskn_01-PELVIS-BODY.bmf", "Textures/B004MASkn%_tee.bmp", kThinBuild,
             outfit(0xB83030, 0x2C4A78, 0xE0E0E0, 0xF0F0F0, false, false, false, false)});
    addHands(plan, 0, kAdult, "Hands/xskin-hma@-HAND-HAND01.skn", "Hands/hma@%01.bmp");

    // Adult female.
    addHead(plan, 1,
            {"Skins/xskin-c006fa_deb-HEAD-HEAD.skn",
             "Textures/C006FA%_deb.bmp",
             {0.92f, 0.96f, 0.85f},
             look(0x7A3A1E, HairStyle::Long, false, true, 0x3C7048),
             false});
    addHead(plan, 1,
            {"ObjF/Head/xskin-c007fa_bob-HEAD-HEAD.bmf",
             "TexF/Head/C007FA%_bob.bmp",
             {0.9f, 0.95f, 0.85f},
             look(0xD8B868, HairStyle::Bob, false, true, 0x3B5E8C),
             true});
    addBody(plan, 1,
            {"Skins/xskin-b008fafit_01-PELVIS-BODY.skn", "Textures/B008FAFit%_TWif.bmp", kFitBuild,
             outfit(0x8A3C8C, 0x2E2E48, 0x501820, 0xF0D060, true, false, false, false)});
    addBody(plan, 1,
            {"ObjF/Body/xskin-b009fafat_01-PELVIS-BODY.bmf", "TexF/Body/B009FAFat%_coat.bmp",
             kFatBuild, outfit(0xB86A30, 0x3A3A40, 0x2A1E16, 0x302018, false, true, true, false)});
    addBody(
        plan, 1,
        {"ObjF/Body/xskin-b010faskn_01-PELVIS-BODY.skn", "TexF/Body/B010FASkn%_sport.bmp",
         kThinBuild, outfit(0x20A0A0, 0x202830, 0xF0F0F0, 0xF0F0F0, false, false, false, true)});
    addHands(plan, 1, kAdult, "Hands/xskin-hfa@-HAND-HAND01.bmf", "Hands/hfa@%01.bmp");

    // Boy.
    addHead(plan, 2,
            {"Skins/xskin-c020mc_kid-HEAD-HEAD.skn",
             "Textures/C020MC%_kid.bmp",
             {1.0f, 1.0f, 0.9f},
             look(0x5A3A20, HairStyle::Short, false, false, 0x5A4030),
             false});
    addHead(plan, 2,
            {"ObjB/Head/xskin-c021mc_cap-HEAD-HEAD.bmf",
             "TexB/Head/C021MC%_cap.bmp",
             {1.0f, 1.0f, 0.9f},
             look(0x2050B0, HairStyle::Cap, false, false, 0x3B5E8C),
             true});
    addBody(plan, 2,
            {"Skins/xskin-b020mcfit_01-PELVIS-BODYCHD.skn", "Textures/B020MCFit%_play.bmp",
             kFitBuild, outfit(0xE0A020, 0x3A5A8A, 0xC03020, 0x2050B0, false, false, false, true)});
    addBody(plan, 2,
            {"ObjB/Body/xskin-b021mcfat_01-PELVIS-BODY.bmf", "TexB/Body/B021MCFat%_hood.bmp",
             kFatBuild, outfit(0x607080, 0x3A3A3A, 0x202020, 0xD0D0D0, false, true, false, false)});
    addHands(plan, 2, kChild, "ObjB/Hand/xskin-hmc@-HAND-HAND02.bmf", "TexB/Hand/hmc@%02.bmp");

    // Girl.
    addHead(plan, 3,
            {"Skins/xskin-c030fc_pony-HEAD-HEAD.skn",
             "Textures/C030FC%_pony.bmp",
             {0.95f, 0.97f, 0.85f},
             look(0x2A1A10, HairStyle::Ponytail, false, false, 0x5A4030),
             false});
    addHead(plan, 3,
            {"ObjG/Head/xskin-c031fc_bob-HEAD-HEAD.bmf",
             "TexG/Head/C031FC%_bob.bmp",
             {0.95f, 0.97f, 0.85f},
             look(0xC06030, HairStyle::Bob, false, false, 0x3C7048),
             true});
    addBody(plan, 3,
            {"Skins/xskin-b030fcfit_01-PELVIS-BODYCHD.bmf", "Textures/B030FCFit%_dress.bmp",
             kFitBuild, outfit(0xE05A8A, 0xE05A8A, 0xF0F0F0, 0xFFFFFF, true, false, false, false)});
    addBody(plan, 3,
            {"ObjG/Body/xskin-b031fcfat_01-PELVIS-BODY.skn", "TexG/Body/B031FCFat%_dungaree.bmp",
             kFatBuild, outfit(0xF0E0C0, 0x4060A0, 0x803020, 0xE0C030, false, false, true, false)});
    addHands(plan, 3, kChild, "ObjG/Hand/xskin-hfc@-HAND-HAND02.skn", "TexG/Hand/hfc@%02.bmp");

    // Hands both child types share, found by name.
    addHands(plan, 6, kChild, "Hands/xskin-huc@-HAND-HAND01.skn", "Hands/huc@_%01.bmp");

    // Props: files that fit no rule.
    plan.mesh("Props/prop-ball.skn", 4, kHead, kAdult, "prop-ball", buildDemoBall);
    plan.texture("Props/prop-ball.bmp", 4, kHead, false, paintBall);
    // The texture name is written out as the stem of the file added next: props have one texture
    // and no '%', which lightName could not handle.
    plan.mesh("Props/prop-hat.bmf", 4, kHead, kAdult, "prop-hat", buildDemoHat);
    plan.texture("Props/prop-hat.bmp", 4, kHead, true, paintHat);
    return plan;
}

// Takes the object of the sentence: failure("the skeletons") gives "cannot write the skeletons".
// It also reports a skeleton that does not load and a mesh that does not build.
std::optional<std::string> failure(const std::string& what) {
    return "cannot write " + what;
}

}  // namespace

std::vector<DemoFile> demoFiles() {
    std::vector<DemoFile> files;
    // The range is a data member of the temporary plan, so the loop's hidden reference keeps the
    // whole plan alive. An accessor function returning a reference would not extend its life in
    // the same way under the rules before C++23.
    for (const Item& item : makePlan().items)
        files.push_back(item.file);
    return files;
}

// Returns nullopt on success. Files are written one after another with no rollback, so after a
// failure the folder may hold part of the data.
std::optional<std::string> writeDemoGameData(const std::filesystem::path& outDir) {
    const std::filesystem::path gameData = outDir / "GameData";
    std::error_code error;
    std::filesystem::create_directories(gameData / "Animation", error);
    // Test the error code, not the return value: create_directories also returns false when the
    // folder already exists, which is fine on a second run.
    if (error)
        return failure(gameData.string());
    if (!writeDemoSkeletons(gameData))
        return failure("the skeletons");

    // Indexed by body type, as is origins below, whose initialiser puts the adult at 0 and the
    // child at 1. The constants kAdult and kChild must therefore keep those values.
    Skeleton skeletons[2];
    for (int bodyType : {kAdult, kChild}) {
        const char* name = bodyType == kChild ? "child-skeleton.cmx" : "adult-skeleton.cmx";
        // Reads from the folder writeDemoSkeletons has filled, so that call has to come first. A
        // returned value means the load failed.
        if (skeletons[bodyType].loadFile(bodyType, gameData / name).has_value())
            return failure(name);
    }
    // Worked out from the demo bone list, not from the loaded skeletons, so both must describe the
    // same bones in the same order.
    const std::vector<Vector3> origins[2] = {demoBoneOrigins(kAdult), demoBoneOrigins(kChild)};

    for (const Item& item : makePlan().items) {
        const std::filesystem::path path = gameData / item.file.path;
        // Folders such as ObjM/Head come into being here, just before their first file is written.
        std::filesystem::create_directories(path.parent_path(), error);
        if (error)
            return failure(path.parent_path().string());
        if (item.file.isMesh) {
            MeshBuilder builder;
            item.shape(builder);
            Mesh mesh;
            // Picks the skeleton and the bone origins together; a mix of the two body types would
            // place the rings against the wrong bones.
            const int b = item.file.bodyType;
            if (!builder.build(mesh, skeletons[b], origins[b], item.skinName, item.textureName))
                return failure(item.file.path);
            const bool skn = path.extension() == ".skn";
            // The SKN writer stores 1 - v (it turns back the v of an OBJ round trip), while
            // readers take the file's v as it is; give it the flipped v so the file holds the v
            // the texture painter used, as the BMF files do.
            if (skn) {
                // A painted v of 0.25 becomes 0.75 here, and the writer's 1 - v stores 0.25 again.
                for (RenderVertex& v : mesh.renderVertices)
                    v.tv = 1.0f - v.tv;
            }
            // Both writers return a value on failure and nothing on success.
            if ((skn ? exportSkn(mesh, path) : writeBmf(mesh, path)).has_value())
                return failure(item.file.path);
        } else {
            const Image image = item.paint();
            const std::vector<std::uint8_t> bytes =
                item.palette ? bmp8Bytes(image) : bmp24Bytes(image);
            // Empty bytes count as a failed encoding, so no empty texture file is left behind.
            if (bytes.empty() || !writeBinaryFile(path, bytes))
                return failure(item.file.path);
        }
    }

    // Needs the Animation folder made at the start. The motions are made for the adult skeleton
    // only.
    if (!writeDemoAnimations(gameData / "Animation", skeletons[kAdult]))
        return failure("the animations");
    // The library goes next to GameData, not inside it.
    if (!writeDemoLibrary(outDir / kDemoLibraryFile, skeletons[kAdult], skeletons[kChild]))
        return failure(kDemoLibraryFile);
    return std::nullopt;
}

}  // namespace kinemor
