/*
 * Keeps a scene's unsaved work in a folder and brings it back at a later start. Saving writes the
 * data files first and the manifest that names them last, so the manifest stands for a completed
 * save. Restoring goes the other way: it reads the manifest and checks every listed file before it
 * changes the scene, and moves a folder that fails the check aside. Restoring leaves a good folder
 * in place; removing it is a separate call.
 */
#include "scene/RecoveryStore.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "animation/AnimationSnapshot.h"
#include "core/SafeFile.h"
#include "platform/SilentPrompts.h"
#include "scene/Scene.h"

namespace kinemor {

namespace {

namespace fs = std::filesystem;

// The list of what a completed save left in the folder; written last.
constexpr const char* kManifest = "contents";
// Compared as the whole first line, so changing this text makes folders written with the old one
// count as damaged.
constexpr std::string_view kManifestMagic = "KinemorRecovery 1";
// The names serve both as files and as manifest lines, and the position in the array is the
// figure's index in the scene.
constexpr const char* kFigureFiles[2] = {"figure-1.animation", "figure-2.animation"};
constexpr const char* kLibraryFile = "poses.psl";
constexpr const char* kLibraryPathFile = "poses.path";
constexpr const char* kSequencesFile = "sequences.kms";

bool absolute(const char* text) {
    return text && text[0] == '/';
}

// The error code overload makes a missing or unreachable path a plain false instead of an
// exception. An empty file is read successfully as empty bytes.
bool readWhole(const fs::path& path, std::string& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeWhole(const fs::path& path, std::string_view bytes) {
    SafeFile out;
    if (!out.open(path, "wb"))
        return false;
    // A short write is discarded, not committed. Empty input passes, since 0 of 0 bytes were
    // written.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.file()) != bytes.size()) {
        out.discard();
        return false;
    }
    return out.commit();
}

// Collects the messages of a state-file read instead of showing them.
// What a folder holds, as its list names it; read completely before anything is restored.
struct Contents {
    // An empty optional means the manifest did not list the item, which also lets a second listing
    // be noticed. Sequences need only a flag, because restore reads their file again straight into
    // the scene.
    std::optional<KeyframeAnimation> figures[2];
    std::optional<PoseLibrary> library;
    bool sequences = false;
};

// On false, contents may be partly filled, so the caller must not use it.
bool readContents(const fs::path& folder, Contents& contents) {
    std::string manifest;
    if (!readWhole(folder / kManifest, manifest))
        return false;
    std::string_view rest = manifest;
    // A line counts only with its newline, so a manifest cut off inside its last line, even right
    // after "end", is refused.
    auto nextLine = [&rest](std::string_view& line) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos)
            return false;
        line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != kManifestMagic)
        return false;
    bool ended = false;
    while (!ended && nextLine(line)) {
        if (line == "end") {
            ended = true;
        } else if (line == kFigureFiles[0] || line == kFigureFiles[1]) {
            const int figure = line == kFigureFiles[0] ? 0 : 1;
            std::string bytes;
            KeyframeAnimation animation;
            // Refuses a figure listed twice, a file that cannot be read and bytes that do not
            // parse as an animation.
            if (contents.figures[figure] || !readWhole(folder / std::string(line), bytes) ||
                !AnimationSnapshot::read(
                    animation,
                    {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()})) {
                return false;
            }
            contents.figures[figure] = std::move(animation);
        } else if (line == kLibraryFile) {
            std::string path;
            PoseLibrary library;
            if (contents.library || !readWhole(folder / kLibraryPathFile, path) ||
                library.load(folder / kLibraryFile)) {
                return false;
            }
            // The library belongs to the user's file, not to the copy kept here.
            library.setPath(path);
            // The work has not reached the user's own file yet, so hasUnsavedWork must report it
            // again after a restore.
            library.setModified(true);
            contents.library = std::move(library);
        } else if (line == kSequencesFile) {
            // Read once into a scene of its own: a file that gives any message is damaged.
            Scene probe;
            SilentPrompts prompts;
            probe.ReadStateFile(folder / kSequencesFile, prompts);
            std::error_code ec;
            // The file check refuses a listed file that is absent, even if reading it raised no
            // message.
            if (contents.sequences || prompts.messages != 0 ||
                !fs::is_regular_file(folder / kSequencesFile, ec)) {
                return false;
            }
            contents.sequences = true;
        } else {
            return false;
        }
    }
    // Text after "end" makes the manifest invalid just as a missing "end" does.
    return ended && rest.empty();
}

// A free sibling name for a damaged folder: recovery-damaged, recovery-damaged-2, ...
fs::path setAsideName(const fs::path& folder) {
    const fs::path parent = folder.parent_path();
    const std::string base = folder.filename().string() + "-damaged";
    std::error_code ec;
    for (int n = 1;; ++n) {
        const fs::path candidate = parent / (n == 1 ? base : base + "-" + std::to_string(n));
        // An error from exists counts as a taken name, so the limit below is what ends the loop if
        // the errors persist.
        if (!fs::exists(candidate, ec) && !ec)
            return candidate;
        if (n > 1000)
            return parent / (base + "-" + std::to_string(n));
    }
}

}  // namespace

// Null, empty and relative values are passed over. A stateHome of "state" with a home of "/home/u"
// gives /home/u/.local/state/kinemor/recovery.
std::optional<fs::path> recoveryFolder(const char* stateHome, const char* home) {
    if (absolute(stateHome))
        return fs::path(stateHome) / "kinemor" / "recovery";
    if (absolute(home))
        return fs::path(home) / ".local" / "state" / "kinemor" / "recovery";
    return std::nullopt;
}

// Sequences have no part in this answer, although save writes them each time.
bool RecoveryStore::hasUnsavedWork(const Scene& scene) {
    for (const Character& c : scene.characters) {
        if (!c.animation.saved())
            return true;
    }
    return scene.poseLibrary.isModified();
}

// Returns no message on success and kSaveFailed at the first step that fails.
Message RecoveryStore::save(Scene& scene) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec)
        return kSaveFailed;
    std::string manifest(kManifestMagic);
    manifest += '\n';
    // Files of an earlier save that this one does not list go once the list is in place.
    std::vector<fs::path> stale;
    for (int figure = 0; figure < 2; ++figure) {
        const KeyframeAnimation& animation =
            scene.characters[static_cast<std::size_t>(figure)].animation;
        // A saved animation needs no recovery copy; leaving it off the manifest keeps restore from
        // replacing that figure.
        if (animation.saved()) {
            stale.push_back(folder_ / kFigureFiles[figure]);
            continue;
        }
        if (AnimationSnapshot::write(animation, folder_ / kFigureFiles[figure]))
            return kSaveFailed;
        manifest += kFigureFiles[figure];
        manifest += '\n';
    }
    if (scene.poseLibrary.isModified()) {
        // A copy is saved, so the scene's library keeps its own path and stays modified.
        PoseLibrary copy = scene.poseLibrary;
        if (!writeWhole(folder_ / kLibraryPathFile, scene.poseLibrary.path().string()) ||
            copy.save(folder_ / kLibraryFile)) {
            return kSaveFailed;
        }
        manifest += kLibraryFile;
        manifest += '\n';
    } else {
        stale.push_back(folder_ / kLibraryFile);
        stale.push_back(folder_ / kLibraryPathFile);
    }
    if (scene.WriteStateFile(folder_ / kSequencesFile))
        return kSaveFailed;
    manifest += kSequencesFile;
    // With only the second figure unsaved, the manifest lines are KinemorRecovery 1,
    // figure-2.animation, sequences.kms and end.
    manifest += "\nend\n";
    if (!writeWhole(folder_ / kManifest, manifest))
        return kSaveFailed;
    // Removing these before the new manifest is in place could leave the earlier one naming absent
    // files, and restore would then refuse the folder. A failed removal does no harm to the save,
    // since unlisted files are not read.
    for (const fs::path& file : stale)
        fs::remove(file, ec);
    return std::nullopt;
}

// Only the folder's existence counts, so a damaged one gives true as well; an error while checking
// gives false.
bool RecoveryStore::hasRecovery() const {
    std::error_code ec;
    return fs::exists(folder_, ec);
}

RecoveryResult RecoveryStore::restore(Scene& scene, Prompts& prompts) {
    RecoveryResult result;
    std::error_code ec;
    if (!fs::exists(folder_, ec))
        return result;
    Contents contents;
    // The scene is still untouched here, so a damaged folder costs it nothing.
    if (!readContents(folder_, contents)) {
        const fs::path aside = setAsideName(folder_);
        fs::rename(folder_, aside, ec);
        // When even the move fails the folder is left for the user; the start goes on.
        result.setAside = ec ? folder_ : aside;
        return result;
    }
    for (int figure = 0; figure < 2; ++figure) {
        if (auto& restored = contents.figures[figure]) {
            KeyframeAnimation& animation =
                scene.characters[static_cast<std::size_t>(figure)].animation;
            // The skeleton has to be taken from the figure's present animation before the next
            // line overwrites it.
            restored->setSkeleton(animation.skeleton());
            animation = std::move(*restored);
        }
    }
    if (contents.library)
        scene.poseLibrary = std::move(*contents.library);
    if (contents.sequences) {
        // This second read goes to the real scene and uses the caller's prompts, unlike the silent
        // trial read in readContents.
        scene.ReadStateFile(folder_ / kSequencesFile, prompts);
        // Brought back, not saved: closing asks about them.
        scene.markStateUnsaved();
    }
    result.restored = true;
    return result;
}

// A folder that does not exist counts as discarded, because remove_all reports no error for it.
bool RecoveryStore::discard() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    return !ec;
}

}  // namespace kinemor
