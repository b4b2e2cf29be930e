// The scene's own changes behind the control panel's commands: one operation per control, each
// raising Refresh and saying which page to redraw.
#include <algorithm>
#include <utility>

#include "mesh/Textures.h"
#include "scene/AdjustJoint.h"
#include "scene/Scene.h"

namespace kinemor {

// --- lights and camera -------------------------------------------------------------------------

template <typename Apply>
ChangeResult Scene::lightsChange(Apply apply) {
    // Runs apply between beginChange and endChange, so a setting flag it raises belongs to this
    // same change. What apply returns becomes lightsCameraPage: true asks the panel to redraw that
    // page from the scene, while Refresh is raised either way.
    beginChange();
    raise(SceneChange::Refresh);
    ChangeResult result;
    result.lightsCameraPage = apply();
    return endChange(std::move(result));
}

// The selection is stored as given, so it is clamped here before it indexes the settings; a
// selectedSetting of -1, for example, reads row 0.
int Scene::shownSetting() const {
    return std::clamp(lights_.selectedSetting, 0, kViewSettingCount - 1);
}

ChangeResult Scene::setTurntable(Turntable mode) {
    lights_.rotation = static_cast<std::int32_t>(mode);
    return lightsChange([] { return false; });
}

// The number is stored even when no preset matches it. The camera then stays as it is and the page
// is not redrawn, though Refresh is still raised.
ChangeResult Scene::chooseViewpoint(int preset) {
    lights_.viewpoint = preset;
    return lightsChange([this] {
        if (lights_.viewpoint < 1 || lights_.viewpoint >= kViewpointCount)
            return false;
        const auto& p = kViewpointPresets[static_cast<std::size_t>(lights_.viewpoint)];
        // Only these four camera fields come from the preset; the setting's other fields keep
        // their values.
        auto& camera = lights_.settings[kCameraSetting];
        camera.direction = p.direction;
        camera.elevation = p.elevation;
        camera.zoom = kPresetZoom;
        camera.offset = kPresetOffset;
        raise(SceneChange::CameraSetting);
        // working is the copy of the selected setting that the page edits, so it follows the
        // preset only while the camera is selected. With another setting selected, the page shows
        // nothing that changed and is not redrawn.
        if (lights_.selectedSetting == kCameraSetting)
            lights_.working = camera;
        return lights_.selectedSetting == kCameraSetting;
    });
}

ChangeResult Scene::showViewSetting(int setting) {
    lights_.selectedSetting = setting;
    return lightsChange([this] {
        lights_.working = lights_.settings[static_cast<std::size_t>(shownSetting())];
        return true;
    });
}

ChangeResult Scene::editViewSetting(const ViewSetting& working) {
    lights_.working = working;
    return lightsChange([this] {
        const int selected = shownSetting();
        lights_.settings[static_cast<std::size_t>(selected)] = lights_.working;
        // A camera edited by hand no longer matches a preset, so viewpoint falls back to 0, which
        // chooseViewpoint treats as no preset. This is the one case here that redraws the page.
        if (selected == kCameraSetting)
            lights_.viewpoint = 0;
        raise(settingChanged(selected));
        return selected == kCameraSetting;
    });
}

ChangeResult Scene::recolourViewSetting(const ViewSetting& working) {
    lights_.working = working;
    return lightsChange([this] {
        const int selected = shownSetting();
        lights_.settings[static_cast<std::size_t>(selected)] = lights_.working;
        // The background colour is also kept per figure: appearanceSnapshot saves it from there,
        // and restoreAppearance puts it back into the settings.
        if (selected == kBackgroundSetting)
            current().backgroundColour = lights_.working.colour;
        raise(settingChanged(selected));
        return true;
    });
}

ChangeResult Scene::keyTimesChanged() {
    return lightsChange([this] {
        raise(SceneChange::KeyTimesChanged);
        return false;
    });
}

ChangeResult Scene::resetViewSettings() {
    return lightsChange([this] {
        // Every setting is about to change, so each one's flag is raised, not just the selected
        // one's.
        for (int i = 0; i < kViewSettingCount; ++i)
            raise(settingChanged(i));
        lights_.settings = defaultViewSettings();
        // The selection survives the reset, so working is refilled from the same row; otherwise it
        // would still hold the values from before.
        lights_.working = lights_.settings[static_cast<std::size_t>(shownSetting())];
        return true;
    });
}

// --- figures, joint controls, backdrop and capture ----------------------------------------------

template <typename Apply>
ChangeResult Scene::characterChange(Apply apply) {
    // apply reports two things: its return value asks for a page redraw, and its reference
    // argument asks for the part lists to be refilled first. refillLists starts false, so an apply
    // that ignores the argument requests no refill.
    beginChange();
    raise(SceneChange::Refresh);
    ChangeResult result;
    result.characterPage = apply(result.refillLists);
    return endChange(std::move(result));
}

ChangeResult Scene::setArrangement(Arrangement value) {
    return characterChange([this, value](bool& refill) {
        // Setting an arrangement can hand control to the other figure, so the index is compared
        // before and after, and the follow-up runs only on a real switch.
        const int before = currentCharacter;
        applyArrangement(value);
        if (currentCharacter != before)
            currentCharacterChanged(refill);
        return true;
    });
}

ChangeResult Scene::controlFigure(int figure) {
    return characterChange([this, figure](bool& refill) {
        // With a single figure shown, control cannot move to the other one.
        if (arrangement == kSim1Only || arrangement == kSim2Only)
            return false;
        if (figure != 0 && figure != 1)
            return false;
        const bool changed = figure != currentCharacter;
        currentCharacter = figure;
        if (changed)
            currentCharacterChanged(refill);
        return changed;
    });
}

ChangeResult Scene::chooseCharacterType(int type) {
    // An unknown type or the type already set gives false, so nothing is redrawn or refilled. A
    // real change, say from 1 to 2, moves the figure to skeleton 1 and chooses both hands again.
    return characterChange(
        [this, type](bool& refill) { return changeCharacterType(type, refill); });
}

ChangeResult Scene::choosePart(PartList list, std::string_view name) {
    // The lambda runs before characterChange returns, so capturing the view without copying its
    // text is enough. The page is redrawn only after a mesh is chosen with the filter on; a
    // texture choice returns false.
    return characterChange(
        [this, list, name](bool& refill) { return applyPartFile(list, name, refill); });
}

ChangeResult Scene::chooseJoint(int entry) {
    return characterChange([this, entry](bool&) {
        ResetJointSliders();
        current().selectedJoint = entry;
        return true;
    });
}

ChangeResult Scene::setStepSize(StepSize size) {
    return characterChange([this, size](bool&) {
        ResetJointSliders();
        sliderResolution = static_cast<std::int32_t>(size);
        return true;
    });
}

ChangeResult Scene::moveJointSlider(JointAxis axis, int position) {
    return characterChange([this, axis, position](bool&) {
        // The joint is adjusted at animationTime, in the step size last set by setStepSize. The
        // page is not redrawn for a slider move.
        AdjustJoint(current(), static_cast<int>(axis), position, sliderResolution, animationTime,
                    oldSliderOrder);
        return false;
    });
}

ChangeResult Scene::setEditTime(int time) {
    return characterChange([this, time](bool&) {
        animationTime = time;
        ResetJointSliders();
        return false;
    });
}

ChangeResult Scene::setEditSpread(SpreadPart part, int percent) {
    return characterChange([this, part, percent](bool&) {
        auto& spread = current().editSpread;
        const auto i = static_cast<std::size_t>(part);
        // A part outside the array is ignored, but the sliders are still reset.
        if (i < spread.size())
            spread[i] = percent;
        ResetJointSliders();
        return false;
    });
}

ChangeResult Scene::sliderOrderChanged() {
    return characterChange([this](bool&) {
        ResetJointSliders();
        return true;
    });
}

ChangeResult Scene::setTextureFilter(bool on) {
    return characterChange([this, on](bool& refill) {
        meshCatalog.filter().filterOn = on;
        // The refill is requested even when the value is the same as before.
        refill = true;
        return true;
    });
}

ChangeResult Scene::setBodyShape(BodyShape shape) {
    return characterChange([this, shape](bool& refill) {
        meshCatalog.filter().bodyShape = static_cast<int>(shape);
        refill = true;
        return true;
    });
}

ChangeResult Scene::setSkinTone(SkinTone tone) {
    return characterChange([this, tone](bool& refill) {
        meshCatalog.filter().skinTone = static_cast<int>(tone);
        refill = true;
        return true;
    });
}

ChangeResult Scene::reloadFileLists() {
    return characterChange([this](bool& refill) {
        // Emptying the catalog is what makes a later scan happen: LoadAppearance and ReadStateFile
        // scan when it holds no names.
        meshCatalog.clear();
        refill = true;
        return true;
    });
}

ChangeResult Scene::addBackdropPicture(std::string_view path) {
    return characterChange([this, path](bool&) {
        // The path is copied because the flag is polled after this call, when the caller's text
        // may be gone.
        backdropPath = std::string(path);
        raise(SceneChange::BackdropChanged);
        return true;
    });
}

ChangeResult Scene::reportBackdrop(bool loaded) {
    return characterChange([this, loaded](bool&) {
        raise(SceneChange::BackdropResult);
        lights_.backdropLoaded = loaded;
        lights_.settings[kBackgroundSetting].flag = loaded;
        // The loaded state is also the background setting's flag, so working must follow while
        // that setting is selected, or a later edit based on it would write the old flag back.
        if (lights_.selectedSetting == kBackgroundSetting)
            lights_.working.flag = loaded;
        return false;
    });
}

ChangeResult Scene::releaseDeviceTextures() {
    return characterChange([this](bool&) {
        // Both figures are covered, not just the controlled one. LoadAppearance can make the
        // textures again once there is a device.
        for (auto& figure : characters)
            releaseTextures(figure);
        return false;
    });
}

ChangeResult Scene::requestCapture(std::string_view path, bool half) {
    return characterChange([this, path, half](bool&) {
        // The path is stored before the flag is raised, so whoever polls the flag finds it in
        // place; half only selects which of the two capture flags is raised.
        capturePath = std::string(path);
        raise(half ? SceneChange::CaptureHalf : SceneChange::CaptureFull);
        return false;
    });
}

}  // namespace kinemor
