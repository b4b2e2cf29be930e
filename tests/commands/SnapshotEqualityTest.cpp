// What the undo history counts as a change of an animation, field by field: every field of the
// content either counts or is named as bookkeeping, and a new field cannot go unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/ScopeSnapshot.h"
#include "skeleton/Skeleton.h"
#include "support/KeyframeFixture.h"

namespace kinemor::testing {
namespace {

// A field added to either struct stops these from compiling until it has a row in the tables
// below and the comparison in ScopeSnapshot.cpp takes it in (or leaves it out on purpose).
[[maybe_unused]] void namesEveryContentField(const AnimationContent& c) {
    [[maybe_unused]] const auto& [mode, totalFrames, forwardFrames, skeleton, saved, restApplied,
                                  poses, names, translatedParts, rotatedParts, editedChannels] = c;
}
[[maybe_unused]] void namesEveryPartField(const AnimationPart& p) {
    [[maybe_unused]] const auto& [content, edit, selectedJoint, sliderPositions] = p;
}

AnimationPart perFrameSkill() {
    KeyframeAnimation animation;
    fixture::makePerFrame(animation, 4);
    animation.names().add("wave");
    animation.names().addPath("/skills/wave.cfp");
    animation.addRotatedPart(5);
    animation.addTranslatedPart(0);
    AnimationPart part;
    part.content = animation.content();
    return part;
}

Quaternion turnX(float degrees) {
    const float half = degrees * 3.14159265f / 360.0f;
    return {std::cos(half), std::sin(half), 0.0f, 0.0f};
}

TEST(SnapshotEqualityTest, EveryFieldOfAnAnimationCopyCountsOrIsBookkeeping) {
    static const Skeleton otherSkeleton;
    struct Row {
        const char* field;
        std::function<void(AnimationPart&)> change;
        // The user sees another animation (a step), or only bookkeeping changed.
        bool content;
    };
    const std::vector<Row> rows{
        {"mode", [](AnimationPart& p) { p.content.mode = AnimationMode::Keyframed; }, true},
        {"totalFrames", [](AnimationPart& p) { p.content.totalFrames = 8; }, true},
        {"forwardFrames", [](AnimationPart& p) { p.content.forwardFrames = 3; }, true},
        {"skeleton", [](AnimationPart& p) { p.content.skeleton = &otherSkeleton; }, true},
        {"saved", [](AnimationPart& p) { p.content.saved = !p.content.saved; }, false},
        {"restApplied", [](AnimationPart& p) { p.content.restApplied = true; }, true},
        {"poses", [](AnimationPart& p) { p.content.poses.edit().get(2)->root.y = 7.0f; }, true},
        // File names are compared apart, by sameAnimationNames: a save is no step.
        {"names", [](AnimationPart& p) { p.content.names.add("walk"); }, false},
        {"translatedParts", [](AnimationPart& p) { p.content.translatedParts.push_back(1); }, true},
        {"rotatedParts", [](AnimationPart& p) { p.content.rotatedParts.push_back(6); }, true},
        {"editedChannels", [](AnimationPart& p) { p.content.editedChannels = 1u << 7; }, false},
        {"edit",
         [](AnimationPart& p) {
             p.edit = {3, turnX(30), 2, 1, 1};
         },
         true},
        {"edit that turns nothing",
         [](AnimationPart& p) {
             p.edit = {3, Quaternion{}, 2, 1, 1};
         },
         false},
        {"selectedJoint", [](AnimationPart& p) { p.selectedJoint = 9; }, false},
        {"sliderPositions",
         [](AnimationPart& p) {
             p.sliderPositions = {50, 70, 50};
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        const AnimationPart before = perFrameSkill();
        AnimationPart after = before;
        row.change(after);
        EXPECT_EQ(!sameAnimationModel(before, after), row.content);
        EXPECT_EQ(!sameAnimationModel(after, before), row.content);
        ScopeSnapshot a, b;
        a.animation[0] = before;
        b.animation[0] = after;
        EXPECT_EQ(changedContent(a, b).animation[0], row.content);
    }
}

TEST(SnapshotEqualityTest, NamesCountForTheSavedFlagsOnly) {
    const AnimationPart part = perFrameSkill();
    AnimationNames renamed = part.content.names;
    EXPECT_TRUE(sameAnimationNames(part.content.names, renamed));
    renamed.addPath("/skills/walk.cfp");
    EXPECT_FALSE(sameAnimationNames(part.content.names, renamed));
}

TEST(SnapshotEqualityTest, AnEditAlreadyMadePermanentOnOneSideIsNoChange) {
    // The drag's pending edit before, the same edit committed after (the next joint choice).
    AnimationPart pending = perFrameSkill();
    pending.edit = {3, turnX(30), 2, 1, 1};
    KeyframeAnimation animation;
    animation.restoreContent(pending.content);
    animation.setEdit(3, turnX(30), 2, 1, 1);
    animation.commitEdit();
    AnimationPart committed = pending;
    committed.content = animation.content();
    committed.edit = {};
    EXPECT_TRUE(sameAnimationModel(pending, committed));
    // Two different pending edits on the same poses differ only where they reach.
    AnimationPart other = pending;
    other.edit = {3, turnX(20), 2, 1, 1};
    EXPECT_FALSE(sameAnimationModel(pending, other));
}

// --- appearance, meshes, lights and camera ------------------------------------------------------
// Their comparisons leave fields out on purpose, so none is `= default`; a field added to one of
// these structs stops this from compiling until it has a row in the tables below.
[[maybe_unused]] void namesEveryMeshField(const Mesh& m) {
    [[maybe_unused]] const auto& [skeleton, skinName, textureName, material, texture, loaded, faces,
                                  positions, normals, renderVertices, blends, vertexBinding,
                                  textureNameByType, meshNameByType, texturePath, bindings,
                                  faceCount, realVertexCount, blendCount, bindingCount] = m;
}
[[maybe_unused]] void namesEveryBlendField(const BlendEntry& b) {
    [[maybe_unused]] const auto& [vertex, weight] = b;
}
[[maybe_unused]] void namesEveryAppearanceField(const AppearanceSnapshot& a) {
    [[maybe_unused]] const auto& [characterType, skeletonIndex, hidden, placementStep,
                                  backgroundColour, parts] = a;
}
[[maybe_unused]] void namesEveryLightsField(const LightsPart& l) {
    [[maybe_unused]] const auto& [state, backdropPath, figureBackgrounds] = l;
}
[[maybe_unused]] void namesEveryLightsStateField(const LightsCameraState& s) {
    [[maybe_unused]] const auto& [viewpoint, rotation, selectedSetting, working, backdropLoaded,
                                  settings] = s;
}

class StillTexture : public TextureSurface {
  public:
    int width() const override { return 1; }
    int height() const override { return 1; }
    bool isLost() const override { return false; }
    bool restore() override { return true; }
    bool copyBitmap(const Bitmap&) override { return true; }
};

// A loaded body with one face, three real vertices, one blend vertex and one binding.
AppearanceSnapshot dressedFigure() {
    static const Skeleton skeleton;
    Mesh body;
    body.skeleton = &skeleton;
    body.skinName = "body";
    body.textureName = "skin";
    body.texturePath = "/textures/skin.bmp";
    body.texture = std::make_shared<StillTexture>();
    body.loaded = true;
    body.faces = {Face{{0, 1, 2}}};
    body.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    body.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    body.renderVertices.resize(3);
    body.blends = {{1, 0.5f}};
    body.vertexBinding = {0, 0, 0, 0};
    body.textureNameByType[0] = "skin";
    body.meshNameByType[0] = "body";
    body.bindings[0].vertexCount = 3;
    body.bindings[0].firstBlend = 0;
    body.bindings[0].blendCount = 1;
    body.faceCount = 1;
    body.realVertexCount = 3;
    body.blendCount = 1;
    body.bindingCount = 1;
    AppearanceSnapshot figure;
    figure.characterType = 1;
    figure.skeletonIndex = 0;
    figure.placementStep = 2;
    figure.backgroundColour = 0x00808080u;
    figure.parts[kBodySlot] = SharedMesh(std::move(body));
    return figure;
}

TEST(SnapshotEqualityTest, EveryFieldOfAnAppearanceCopyCountsOrIsLeftOut) {
    static const Skeleton otherSkeleton;
    struct Row {
        const char* field;
        std::function<void(AppearanceSnapshot&)> change;
        // The user sees another figure (a step), or the field is left out of the comparison.
        bool content;
    };
    const auto body = [](AppearanceSnapshot& a) -> Mesh& { return a.parts[kBodySlot].edit(); };
    const std::vector<Row> rows{
        {"characterType", [](AppearanceSnapshot& a) { a.characterType = 2; }, true},
        {"skeletonIndex", [](AppearanceSnapshot& a) { a.skeletonIndex = 1; }, true},
        {"hidden", [](AppearanceSnapshot& a) { a.hidden = true; }, true},
        {"placementStep", [](AppearanceSnapshot& a) { a.placementStep = 3; }, true},
        {"backgroundColour", [](AppearanceSnapshot& a) { a.backgroundColour = 0; }, true},
        // A slot loaded again from the same files holds another mesh with the same content.
        {"parts: the same content read again",
         [](AppearanceSnapshot& a) { a.parts[kBodySlot] = SharedMesh(Mesh(*a.parts[kBodySlot])); },
         false},
        {"mesh skeleton", [&](AppearanceSnapshot& a) { body(a).skeleton = &otherSkeleton; }, true},
        {"mesh skinName", [&](AppearanceSnapshot& a) { body(a).skinName = "robe"; }, true},
        {"mesh textureName", [&](AppearanceSnapshot& a) { body(a).textureName = "dark"; }, true},
        // Fixed by the readers; nothing the user does changes it.
        {"mesh material", [&](AppearanceSnapshot& a) { body(a).material.power = 10.0f; }, false},
        // The picture follows from the texture file; releasing and reloading it for a new device
        // is no step.
        {"mesh texture",
         [&](AppearanceSnapshot& a) { body(a).texture = std::make_shared<StillTexture>(); }, false},
        {"mesh loaded", [&](AppearanceSnapshot& a) { body(a).loaded = false; }, true},
        {"mesh faces", [&](AppearanceSnapshot& a) { body(a).faces[0].index[0] = 3; }, true},
        {"mesh positions", [&](AppearanceSnapshot& a) { body(a).positions[1].y = 2.0f; }, true},
        {"mesh normals", [&](AppearanceSnapshot& a) { body(a).normals[1].x = 1.0f; }, true},
        // Drawing output, made again from the positions at every deformation.
        {"mesh renderVertices", [&](AppearanceSnapshot& a) { body(a).renderVertices[0].x = 4.0f; },
         false},
        {"mesh blend vertex", [&](AppearanceSnapshot& a) { body(a).blends[0].vertex = 2; }, true},
        {"mesh blend weight", [&](AppearanceSnapshot& a) { body(a).blends[0].weight = 1.0f; },
         true},
        // Computed from the bindings' runs whenever it is marked not computed.
        {"mesh vertexBinding", [&](AppearanceSnapshot& a) { body(a).invalidateBindingMap(); },
         false},
        {"mesh textureNameByType",
         [&](AppearanceSnapshot& a) { body(a).textureNameByType[2] = "pale"; }, true},
        {"mesh meshNameByType", [&](AppearanceSnapshot& a) { body(a).meshNameByType[2] = "coat"; },
         true},
        {"mesh texturePath", [&](AppearanceSnapshot& a) { body(a).texturePath = "/t/dark.bmp"; },
         true},
        {"mesh binding record", [&](AppearanceSnapshot& a) { body(a).bindings[0].fileBone = 4; },
         true},
        // Bindings are compared whole, the last deformation's matrices included.
        {"mesh binding transform",
         [&](AppearanceSnapshot& a) { body(a).bindings[0].transform(0, 3) = 1.0f; }, true},
        {"mesh faceCount", [&](AppearanceSnapshot& a) { body(a).faceCount = 0; }, true},
        {"mesh realVertexCount", [&](AppearanceSnapshot& a) { body(a).realVertexCount = 2; }, true},
        {"mesh blendCount", [&](AppearanceSnapshot& a) { body(a).blendCount = 0; }, true},
        {"mesh bindingCount", [&](AppearanceSnapshot& a) { body(a).bindingCount = 2; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        ScopeSnapshot a, b;
        a.appearance[1] = dressedFigure();
        b.appearance[1] = a.appearance[1];
        row.change(*b.appearance[1]);
        EXPECT_EQ(changedContent(a, b).appearance[1], row.content);
        EXPECT_EQ(changedContent(b, a).appearance[1], row.content);
    }
}

TEST(SnapshotEqualityTest, EveryFieldOfALightsCopyCountsOrIsLeftOut) {
    struct Row {
        const char* field;
        std::function<void(LightsPart&)> change;
        // The user sees other lights, camera or backdrop (a step), or the field is left out.
        bool content;
    };
    const std::vector<Row> rows{
        {"viewpoint", [](LightsPart& l) { l.state.viewpoint = 3; }, true},
        // The turntable only shows the figures from another side; no restore touches it.
        {"rotation", [](LightsPart& l) { l.state.rotation = 2; }, false},
        // The page a control shows, and the editable copy on it before it is applied.
        {"selectedSetting", [](LightsPart& l) { l.state.selectedSetting = 4; }, false},
        {"working", [](LightsPart& l) { l.state.working.zoom = 90; }, false},
        {"backdropLoaded", [](LightsPart& l) { l.state.backdropLoaded = true; }, true},
        {"settings", [](LightsPart& l) { l.state.settings[kLight2Setting].colour = 0x00FF0000u; },
         true},
        {"backdropPath", [](LightsPart& l) { l.backdropPath = "/pictures/sky.bmp"; }, true},
        {"figureBackgrounds", [](LightsPart& l) { l.figureBackgrounds[1] = 0x00FFFFFFu; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        ScopeSnapshot a, b;
        a.lights = LightsPart{};
        b.lights = LightsPart{};
        row.change(*b.lights);
        EXPECT_EQ(changedContent(a, b).lightsCamera, row.content);
        EXPECT_EQ(changedContent(b, a).lightsCamera, row.content);
    }
}

}  // namespace
}  // namespace kinemor::testing
