/*
 * Copies the parts of the scene a command scope names, compares two such copies and puts one back.
 * Two notions of equality run side by side: changedContent() asks whether the user's work differs
 * and ignores bookkeeping such as saved flags, while restoreSnapshot() uses stricter tests so that
 * the bookkeeping returns as well. A part is compared or restored only when both snapshots hold
 * it. Snapshots of one scope can be completed or updated part by part through takeMissingParts()
 * and replaceParts(). Restoring follows a fixed order, because later parts overwrite values that
 * earlier ones set.
 */
#include "commands/ScopeSnapshot.h"

#include <algorithm>
#include <cstring>

#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

// The pending edit is stored beside the content and not committed into it, so taking a snapshot
// leaves the figure's animation as it is. editing() joins the two again when a comparison needs
// the result.
AnimationPart animationOf(const Character& figure) {
    const KeyframeAnimation& animation = figure.animation;
    AnimationPart part;
    part.selectedJoint = figure.selectedJoint;
    part.sliderPositions = figure.sliderPositions;
    part.content = animation.content();
    part.edit = {animation.editChannel(), animation.editDelta(), animation.editFrame(),
                 animation.rampIn(), animation.rampOut()};
    return part;
}

LightsPart lightsOf(const Scene& scene) {
    LightsPart part;
    part.state = scene.lights();
    part.backdropPath = scene.backdropPath;
    // The colours are also compared as part of the appearance; they are kept here as well so that
    // a scope naming only the lights can put them back.
    part.figureBackgrounds = {scene.characters[0].backgroundColour,
                              scene.characters[1].backgroundColour};
    return part;
}

SettingsPart settingsOf(const Scene& scene) {
    SettingsPart part;
    part.arrangement = scene.arrangement;
    part.currentCharacter = scene.currentCharacter;
    part.sliderResolution = scene.sliderResolution;
    part.animationTime = scene.animationTime;
    part.speedChoice = scene.speedChoice;
    part.showBlend = scene.showBlend;
    part.oldSliderOrder = scene.oldSliderOrder;
    part.filter = scene.meshCatalog.filter();
    // Joint and slider positions are in the animation part too. Each part has to stand alone, as a
    // scope may name just one of them.
    for (std::size_t f = 0; f < 2; ++f) {
        const Character& c = scene.characters[f];
        part.figures[f] = {c.selectedJoint, c.sliderPositions, c.editSpread};
    }
    return part;
}

// Fills only the parts the scope names and leaves the others untouched; in a new snapshot they
// therefore stay empty, which the functions below read as "not held".
void copyParts(ScopeSnapshot& into, const Scene& scene, const CommandScope& scope) {
    auto wanted = [](bool named, const auto&) { return named; };
    if (wanted(scope.lightsCamera, into.lights))
        into.lights = lightsOf(scene);
    for (std::size_t f = 0; f < 2; ++f) {
        if (wanted(scope.animation[f], into.animation[f]))
            into.animation[f] = animationOf(scene.characters[f]);
    }
    for (std::size_t f = 0; f < 2; ++f) {
        if (wanted(scope.appearance[f], into.appearance[f]))
            into.appearance[f] = scene.appearanceSnapshot(static_cast<int>(f));
    }
    if (wanted(scope.poseLibrary, into.library))
        into.library = scene.poseLibrary;
    for (std::size_t t = 0; t < 3; ++t) {
        if (wanted(scope.sequencerTree[t], into.trees[t]))
            into.trees[t] = scene.sequencer.treeSnapshot(static_cast<int>(t));
    }
    if (wanted(scope.settings, into.settings))
        into.settings = settingsOf(scene);
    if (wanted(scope.sequencerPlayback, into.playback))
        into.playback = PlaybackPart{scene.sequencer.selected()};
}

bool sameFilter(const CatalogFilter& a, const CatalogFilter& b) {
    return a.filterOn == b.filterOn && a.bodyShape == b.bodyShape && a.skinTone == b.skinTone;
}

// Name lists of animations and subset tables alike: same count, same entries in order.
template <typename Entries>
bool sameEntries(const Entries& a, const Entries& b) {
    // Has to come first: with equal counts the loop cannot ask b for an entry beyond its end.
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        if (a.entry(i) != b.entry(i))
            return false;
    }
    return true;
}

// Keys or frames, lengths, part lists and skeleton; names only when asked. The saved flag and the
// channels commits changed are bookkeeping, no content. The poses come last: two copies of one
// animation share them, and then they are told the same without a look at them.
bool sameContent(const AnimationContent& a, const AnimationContent& b, bool withNames) {
    return a.mode == b.mode && a.totalFrames == b.totalFrames &&
           a.forwardFrames == b.forwardFrames && a.skeleton == b.skeleton &&
           a.restApplied == b.restApplied && a.translatedParts == b.translatedParts &&
           a.rotatedParts == b.rotatedParts && (!withNames || a.names == b.names) &&
           a.poses == b.poses;
}

// The animation a part holds, with its pending edit.
KeyframeAnimation editing(const AnimationPart& part) {
    // Works on a scratch animation, so a comparison can commit an edit without changing the
    // snapshot or the scene.
    KeyframeAnimation animation;
    animation.restoreContent(part.content);
    animation.setEdit(part.edit.channel, part.edit.delta, part.edit.frame, part.edit.rampIn,
                      part.edit.rampOut);
    return animation;
}

// The content once the pending edit is made permanent, as the next joint or menu change does.
AnimationContent committed(const AnimationPart& part) {
    // Commits the edit over the whole animation, which costs more than sameUnderEdits();
    // sameModel() comes here only when the stored contents already differ.
    KeyframeAnimation animation = editing(part);
    animation.commitEdit();
    return animation.content();
}

// The same content under two pending edits (either may be none): only the slots the edits
// reach can differ, so a drag on a long animation costs the length of its edit.
bool sameUnderEdits(const AnimationPart& a, const AnimationPart& b) {
    // Requires that both contents are equal apart from their edits; sameModel() has checked this.
    // Slots outside both ranges then need no look.
    const KeyframeAnimation x = editing(a);
    const KeyframeAnimation y = editing(b);
    const bool aEdits = a.edit.channel != kNoChannel;
    const bool bEdits = b.edit.channel != kNoChannel;
    // A side without an edit gets the range 0 to -1, for which the loop in check() does not run at
    // all.
    const auto [xFirst, xLast] = aEdits ? x.editRange() : std::pair{0, -1};
    const auto [yFirst, yLast] = bEdits ? y.editRange() : std::pair{0, -1};
    const auto check = [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            if (!(x.committedPose(i) == y.committedPose(i)))
                return false;
        }
        return true;
    };
    // Both ranges are needed, since an edit on either side can make a slot differ. If a edits
    // slots 3 to 5 and b edits 8 to 9, those five are compared on both sides and the rest are
    // skipped.
    return check(xFirst, xLast) && check(yFirst, yLast);
}

// Decides in order of cost: equal content with equal edits, then differing content with no edit to
// explain it, then the slots the edits reach, and last a full commit of both sides.
bool sameModel(const AnimationPart& a, const AnimationPart& b, bool withNames) {
    const bool sameBase = sameContent(a.content, b.content, withNames);
    if (sameBase && a.edit == b.edit)
        return true;
    const bool aEdits = a.edit.channel != kNoChannel;
    const bool bEdits = b.edit.channel != kNoChannel;
    if (!aEdits && !bEdits)
        return false;
    // What the figure shows: the content with its pending edit made permanent (an edit that
    // turns nothing, or one the other side has already made permanent, is no change).
    if (sameBase)
        return sameUnderEdits(a, b);
    // The contents can differ merely because one side has committed what the other still holds as
    // pending. With a snapshot taken during a drag and another taken after the commit, committing
    // the first gives the content of the second, and the two count as the same.
    return sameContent(aEdits ? committed(a) : a.content, bEdits ? committed(b) : b.content,
                       withNames);
}

// Two meshes hold the same when they are one, or when one was read again from the same files:
// the same names, texture file and data. A field added to Mesh stops SnapshotEqualityTest
// compiling until it is compared here or named there as left out.
bool sameMesh(const Mesh& a, const Mesh& b) {
    if (&a == &b)
        return true;
    // Bindings and faces are compared as raw bytes, so a field added to either type is covered
    // without a change here. Blend entries are compared by named fields and would need the new one
    // added.
    const auto sameBinding = [](const BoneBinding& x, const BoneBinding& y) {
        return std::memcmp(&x, &y, sizeof(BoneBinding)) == 0;
    };
    const auto sameBlend = [](const BlendEntry& x, const BlendEntry& y) {
        return x.vertex == y.vertex && x.weight == y.weight;
    };
    const auto sameFace = [](const Face& x, const Face& y) {
        return std::memcmp(&x, &y, sizeof(Face)) == 0;
    };
    // Names and counts go first, so most differing meshes are told apart before the long vertex
    // and face arrays are walked.
    return a.loaded == b.loaded && a.skinName == b.skinName && a.textureName == b.textureName &&
           a.texturePath == b.texturePath && a.meshNameByType == b.meshNameByType &&
           a.textureNameByType == b.textureNameByType && a.skeleton == b.skeleton &&
           a.faceCount == b.faceCount && a.realVertexCount == b.realVertexCount &&
           a.blendCount == b.blendCount && a.bindingCount == b.bindingCount &&
           a.positions == b.positions && a.normals == b.normals &&
           std::equal(a.faces.begin(), a.faces.end(), b.faces.begin(), b.faces.end(), sameFace) &&
           std::equal(a.blends.begin(), a.blends.end(), b.blends.begin(), b.blends.end(),
                      sameBlend) &&
           std::equal(a.bindings.begin(), a.bindings.end(), b.bindings.begin(), sameBinding);
}

bool sameAppearance(const AppearanceSnapshot& a, const AppearanceSnapshot& b) {
    if (a.characterType != b.characterType || a.skeletonIndex != b.skeletonIndex ||
        a.hidden != b.hidden || a.placementStep != b.placementStep ||
        a.backgroundColour != b.backgroundColour)
        return false;
    // Slots are compared in pairs by index, so the same mesh moved to another slot counts as a
    // change.
    for (std::size_t slot = 0; slot < a.parts.size(); ++slot) {
        if (!sameMesh(*a.parts[slot], *b.parts[slot]))
            return false;
    }
    return true;
}

// The same meshes, not only the same content: a restore puts the snapshot's own meshes back.
bool sameAppearanceObjects(const AppearanceSnapshot& a, const AppearanceSnapshot& b) {
    // A mesh read again from the same files passes the first test and fails the second.
    // changedContent() then reports no change, while a restore still puts the recorded mesh object
    // back.
    if (!sameAppearance(a, b))
        return false;
    for (std::size_t slot = 0; slot < a.parts.size(); ++slot) {
        if (a.parts[slot].get() != b.parts[slot].get())
            return false;
    }
    return true;
}

// The nodes alone: the next id only grows, and a restore keeps the larger one.
bool sameTree(const SequencerTreeSnapshot& a, const SequencerTreeSnapshot& b) {
    return a.nodes == b.nodes;
}

// A field added to LightsPart or LightsCameraState stops SnapshotEqualityTest compiling likewise.
bool sameLights(const LightsPart& a, const LightsPart& b) {
    // The selected setting and the working values are left out: moving through the lights page is
    // no change of content. sameLightsPage() adds them for the restore.
    return a.state.settings == b.state.settings && a.state.viewpoint == b.state.viewpoint &&
           a.state.backdropLoaded == b.state.backdropLoaded && a.backdropPath == b.backdropPath &&
           a.figureBackgrounds == b.figureBackgrounds;
}

// Everything the lights part holds but the turntable, which no restore touches.
bool sameLightsPage(const LightsPart& a, const LightsPart& b) {
    return sameLights(a, b) && a.state.selectedSetting == b.state.selectedSetting &&
           a.state.working == b.state.working;
}

// Stricter than sameModel(): a different pending edit, saved flag, joint or slider position is
// enough to restore the part, even when the figure would look the same. The cheap fields are
// tested before the content.
bool sameAnimationPart(const AnimationPart& a, const AnimationPart& b) {
    return a.edit == b.edit && a.content.saved == b.content.saved &&
           a.selectedJoint == b.selectedJoint && a.sliderPositions == b.sliderPositions &&
           sameContent(a.content, b.content, true);
}

bool sameLibrary(const PoseLibrary& a, const PoseLibrary& b) {
    // The modified flag and the path count here, so a restore also brings back whether the library
    // needs saving and where to. changedContent() compares the poses and subsets alone.
    return a.isModified() == b.isModified() && a.path() == b.path() && sameLibraryContent(a, b);
}

std::size_t textBytes(std::optional<std::string_view> text) {
    // An absent entry still counts as an empty string object; one of three characters adds three
    // to that.
    return sizeof(std::string) + (text ? text->size() : 0);
}

// The poses are shared and counted apart (sharedContent).
std::size_t animationBytes(const AnimationPart& part) {
    const AnimationContent& c = part.content;
    std::size_t bytes = sizeof(part);
    for (int i = 0; i < c.names.count(); ++i)
        bytes += textBytes(c.names.entry(i));
    // Part lists hold four-byte numbers, so 10 translated and 5 rotated parts add 60 bytes.
    bytes += (c.translatedParts.size() + c.rotatedParts.size()) * sizeof(std::int32_t);
    return bytes;
}

std::size_t libraryBytes(const PoseLibrary& library) {
    return library.byteSize() + library.path().native().size();
}

// --- restore -----------------------------------------------------------------------------------

void restoreSettings(Scene& scene, const SettingsPart& to, const SettingsPart& from,
                     CommandResult& r) {
    // Throughout this function a setting is written only if it differs between the two snapshots.
    // One that did not change between them keeps whatever value the scene has now, which may be
    // newer than both.
    if (to.arrangement != from.arrangement) {
        // Visibility and placement follow the arrangement through the scene's own change.
        scene.setArrangement(static_cast<Arrangement>(to.arrangement));
        r.change.refillLists = true;
    }
    // The second test is against the scene itself, because setArrangement() above may already have
    // switched to the wanted figure.
    if (to.currentCharacter != from.currentCharacter &&
        scene.currentCharacter != to.currentCharacter) {
        // With only one figure shown the scene's figure switch is ignored, so the number is set
        // directly; otherwise controlFigure() does the switch with whatever belongs to it.
        if (scene.arrangement == kSim1Only || scene.arrangement == kSim2Only)
            scene.currentCharacter = to.currentCharacter;
        else
            scene.controlFigure(to.currentCharacter);
        r.change.refillLists = true;
    }
    // Set directly: the scene's own changes of these would make a pending edit permanent.
    if (to.sliderResolution != from.sliderResolution)
        scene.sliderResolution = to.sliderResolution;
    if (to.animationTime != from.animationTime)
        scene.animationTime = to.animationTime;
    if (to.speedChoice != from.speedChoice)
        scene.SetSpeed(to.speedChoice);
    if (to.showBlend != from.showBlend) {
        scene.showBlend = to.showBlend;
        r.redrawView = true;
    }
    if (to.oldSliderOrder != from.oldSliderOrder)
        scene.oldSliderOrder = to.oldSliderOrder;
    if (!sameFilter(to.filter, from.filter)) {
        scene.meshCatalog.filter() = to.filter;
        r.change.refillLists = true;
    }
    // A figure whose joint, sliders and spread are equal in both snapshots is passed over, so its
    // present values stay.
    for (std::size_t f = 0; f < 2; ++f) {
        if (to.figures[f] == from.figures[f])
            continue;
        Character& c = scene.characters[f];
        c.selectedJoint = to.figures[f].selectedJoint;
        c.sliderPositions = to.figures[f].sliderPositions;
        c.editSpread = to.figures[f].editSpread;
    }
    // Set even if no setting differed, so callers may see a panel rebuild for an otherwise empty
    // restore.
    r.rebuildPanel = true;
    r.change.characterPage = true;
}

void restoreAnimation(Scene& scene, std::size_t figure, const AnimationPart& part,
                      CommandResult& r) {
    Character& c = scene.characters[figure];
    KeyframeAnimation& animation = c.animation;
    animation.restoreContent(part.content);
    // An edit still pending on the live animation belongs to the content just replaced. It has to
    // be cleared or overwritten, or it would be applied to the restored frames.
    if (part.edit.channel == kNoChannel)
        animation.clearEdit();
    else
        animation.setEdit(part.edit.channel, part.edit.delta, part.edit.frame, part.edit.rampIn,
                          part.edit.rampOut);
    // The sliders show the edit, on the joint it turns.
    c.sliderPositions = part.sliderPositions;
    // Without a recorded edit the sliders have no joint to explain, and the user's present
    // selection is kept.
    if (part.edit.channel != kNoChannel)
        c.selectedJoint = part.selectedJoint;
    menu::keyTimesChanged(scene, r);
    r.change.characterPage = true;
    r.rebuildPanel = true;
}

}  // namespace

// Settings and playback are covered by sizeof(*this) alone. For the other parts the data they hold
// outside the snapshot object is added, except animation poses, which copies share.
std::size_t ScopeSnapshot::byteSize() const {
    std::size_t bytes = sizeof(*this);
    if (lights)
        bytes += lights->backdropPath.size();
    for (const auto& part : animation) {
        if (part)
            bytes += animationBytes(*part);
    }
    if (library)
        bytes += libraryBytes(*library);
    for (const auto& part : appearance) {
        if (part)
            bytes += part->byteSize();
    }
    for (const auto& tree : trees) {
        if (tree)
            bytes += tree->byteSize();
    }
    return bytes;
}

ScopeSnapshot takeSnapshot(const Scene& scene, const CommandScope& scope) {
    ScopeSnapshot snapshot;
    copyParts(snapshot, scene, scope);
    return snapshot;
}

namespace {

// Pairs the parts of two snapshots by position. The visitor is generic because the parts have
// different types. A part added to ScopeSnapshot has to be listed here, or takeMissingParts() and
// replaceParts() would pass over it without any error.
template <typename Visit>
void forEachPart(ScopeSnapshot& into, ScopeSnapshot& from, Visit visit) {
    visit(into.lights, from.lights);
    visit(into.animation[0], from.animation[0]);
    visit(into.animation[1], from.animation[1]);
    visit(into.appearance[0], from.appearance[0]);
    visit(into.appearance[1], from.appearance[1]);
    visit(into.library, from.library);
    visit(into.trees[0], from.trees[0]);
    visit(into.trees[1], from.trees[1]);
    visit(into.trees[2], from.trees[2]);
    visit(into.settings, from.settings);
    visit(into.playback, from.playback);
}

}  // namespace

// Names what is still to be copied: for a scope of animation 0 and the library, with animation 0
// already held, only the library remains. The result can go to takeSnapshot(), and
// takeMissingParts() then merges what it returns.
CommandScope partsNotHeld(const ScopeSnapshot& snapshot, const CommandScope& scope) {
    CommandScope missing;
    missing.lightsCamera = scope.lightsCamera && !snapshot.lights;
    for (std::size_t f = 0; f < 2; ++f) {
        missing.animation[f] = scope.animation[f] && !snapshot.animation[f];
        missing.appearance[f] = scope.appearance[f] && !snapshot.appearance[f];
    }
    missing.poseLibrary = scope.poseLibrary && !snapshot.library;
    for (std::size_t t = 0; t < 3; ++t)
        missing.sequencerTree[t] = scope.sequencerTree[t] && !snapshot.trees[t];
    missing.sequencerPlayback = scope.sequencerPlayback && !snapshot.playback;
    missing.settings = scope.settings && !snapshot.settings;
    return missing;
}

// A part already held wins over the incoming one, so the older state is kept when a snapshot
// grows.
void takeMissingParts(ScopeSnapshot& into, ScopeSnapshot&& from) {
    forEachPart(into, from, [](auto& mine, auto& theirs) {
        if (!mine && theirs)
            mine = std::move(theirs);
    });
}

// The reverse of takeMissingParts(): an incoming part wins, and parts the other snapshot does not
// hold stay as they are.
void replaceParts(ScopeSnapshot& into, ScopeSnapshot&& from) {
    forEachPart(into, from, [](auto& mine, auto& theirs) {
        if (theirs)
            mine = std::move(theirs);
    });
}

// A part held by only one snapshot is reported as unchanged, since there is nothing to compare it
// with. Callers must therefore take both snapshots with the parts they want judged. Animation
// names are not counted.
CommandScope changedContent(const ScopeSnapshot& before, const ScopeSnapshot& after) {
    CommandScope changed;
    if (before.lights && after.lights)
        changed.lightsCamera = !sameLights(*before.lights, *after.lights);
    for (std::size_t f = 0; f < 2; ++f) {
        if (before.animation[f] && after.animation[f])
            changed.animation[f] = !sameModel(*before.animation[f], *after.animation[f], false);
    }
    for (std::size_t f = 0; f < 2; ++f) {
        if (before.appearance[f] && after.appearance[f])
            changed.appearance[f] = !sameAppearance(*before.appearance[f], *after.appearance[f]);
    }
    if (before.library && after.library)
        changed.poseLibrary = !sameLibraryContent(*before.library, *after.library);
    for (std::size_t t = 0; t < 3; ++t) {
        if (before.trees[t] && after.trees[t])
            changed.sequencerTree[t] = !sameTree(*before.trees[t], *after.trees[t]);
    }
    // Of the settings only the arrangement counts as content; slider resolution, speed, filter and
    // the like can change without being reported.
    if (before.settings && after.settings)
        changed.settings = before.settings->arrangement != after.settings->arrangement;
    return changed;
}

// Takes the scene from the state in from to the state in to, touching only parts that both hold
// and that differ. The live scene is not compared part by part, so it is expected to be in the
// state from describes. What the interface must refresh is gathered in the result.
CommandResult restoreSnapshot(Scene& scene, const ScopeSnapshot& to, const ScopeSnapshot& from) {
    CommandResult r;
    r.renderNow = true;
    // Settings first: the arrangement may switch the controlled figure, whose background the
    // lights part then puts back as it was.
    if (to.settings && from.settings)
        restoreSettings(scene, *to.settings, *from.settings, r);
    if (to.lights && from.lights && !sameLightsPage(*to.lights, *from.lights)) {
        const ChangeResult lights =
            scene.restoreLightsCamera(to.lights->state, to.lights->backdropPath);
        // Plain assignment loses nothing here, because restoreSettings() sets neither of these two
        // fields. The steps below have to add to them instead.
        r.change.lightsCameraPage = lights.lightsCameraPage;
        r.change.raised = lights.raised;
        scene.characters[0].backgroundColour = to.lights->figureBackgrounds[0];
        scene.characters[1].backgroundColour = to.lights->figureBackgrounds[1];
        r.rebuildPanel = true;
        r.change.characterPage = true;
    }
    for (std::size_t f = 0; f < 2; ++f) {
        if (to.appearance[f] && from.appearance[f] &&
            !sameAppearanceObjects(*to.appearance[f], *from.appearance[f])) {
            const ChangeResult look =
                scene.restoreAppearance(static_cast<int>(f), *to.appearance[f]);
            // Merges the raised events one by one; assigning the set would drop those of the
            // lights and of the first figure.
            for (int i = 0; i < kSceneChangeCount; ++i) {
                if (look.raised.contains(static_cast<SceneChange>(i)))
                    r.change.raised.add(static_cast<SceneChange>(i));
            }
            r.change.characterPage = true;
            r.change.refillLists = true;
            r.rebuildPanel = true;
        }
    }
    if (to.library && from.library && !sameLibrary(*to.library, *from.library)) {
        scene.poseLibrary = *to.library;
        r.rebuildPanel = true;
    }
    // Follows the settings and the appearance, so the animation part has the last word on the
    // slider positions, which the settings part writes as well.
    for (std::size_t f = 0; f < 2; ++f) {
        if (to.animation[f] && from.animation[f] &&
            !sameAnimationPart(*to.animation[f], *from.animation[f]))
            restoreAnimation(scene, f, *to.animation[f], r);
    }
    for (std::size_t t = 0; t < 3; ++t) {
        if (to.trees[t] && from.trees[t] && !sameTree(*to.trees[t], *from.trees[t])) {
            scene.sequencer.restoreTree(static_cast<int>(t), *to.trees[t]);
            r.rebuildTree = true;
        }
    }
    // Comes after the trees, so the selection is made among the restored ones.
    if (to.playback && from.playback && to.playback->selectedTree != from.playback->selectedTree) {
        scene.sequencer.Select(to.playback->selectedTree, &scene.sequencerHost());
        r.rebuildTree = true;
    }
    return r;
}

// Names are left out, so two animations that differ in nothing but their names count as the same
// model.
bool sameAnimationModel(const AnimationPart& a, const AnimationPart& b) {
    return sameModel(a, b, false);
}

bool sameAnimationNames(const AnimationNames& a, const AnimationNames& b) {
    return sameEntries(a, b);
}

bool sameLibraryContent(const PoseLibrary& a, const PoseLibrary& b) {
    // The counts are compared before the loop so that index i exists in both libraries. Poses are
    // matched by position: the same poses in another order count as different.
    if (a.poseCount() != b.poseCount() || !sameEntries(a.subsets(), b.subsets()))
        return false;
    for (int i = 0; i < a.poseCount(); ++i) {
        if (a.poseName(i) != b.poseName(i) || !(*a.pose(i) == *b.pose(i)))
            return false;
    }
    return true;
}

}  // namespace kinemor
