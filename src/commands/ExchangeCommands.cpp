// "&Import/Export" and "&Help": meshes exchanged with modelling tools, and the user's guide.
#include "commands/MenuCommands.h"
#include "commands/MenuDispatch.h"
#include "commands/MenuSupport.h"
#include "mesh/ObjExport.h"
#include "mesh/ObjImport.h"
#include "mesh/SknExport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

namespace {

constexpr std::string_view kExportError = "Export error";
constexpr std::string_view kNoMeshToExport = "No mesh to export";
constexpr std::string_view kImportError = "Import OBJ error";
constexpr std::string_view kHelpNotFound = "Help file not found";
constexpr std::string_view kHelpError = "Help error";

constexpr int kLastExportedSlot = kFirstPropSlot;

}  // namespace

CommandResult runMenu(Scene& scene, Prompts& prompts, const ExportObjCommand&) {
    CommandResult r;
    prepare(scene);
    Character& character = figure(scene);
    // Read without marking the pose saved: exporting is not storing it in the library.
    const Pose pose = shownPose(scene);
    const auto path = prompts.saveFile(objFiles());
    if (!path)
        return r;
    if (const Message message = exportObj(character, *path, pose))
        report(prompts, r, *message, kExportError);
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const ImportObjCommand&) {
    CommandResult r;
    prepare(scene);
    const auto path = prompts.openFile(objFiles());
    if (!path)
        return r;
    Character& character = figure(scene);
    // Read into a new mesh first: a file that cannot be imported leaves the props as they were.
    // The new mesh also brings empty remembered names, so that no earlier prop of slot 4 is
    // saved with the figure or loaded back in place of the imported one.
    Mesh imported;
    if (const Message message = importObj(imported, *path, scene.skeletonOf(character))) {
        report(prompts, r, *message, kImportError);
        return r;
    }
    for (int slot = kFirstPropSlot + 1; slot < kMeshSlotCount; ++slot) {
        SharedMesh& part = character.parts[static_cast<std::size_t>(slot)];
        if (part->loaded)
            part = SharedMesh(part->unloadedCopy());
    }
    character.parts[kFirstPropSlot] = SharedMesh(std::move(imported));
    r.redrawView = true;
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const ExportSknCommand& c) {
    CommandResult r;
    prepare(scene);
    if (c.slot < 0 || c.slot > kLastExportedSlot)
        return r;
    const Mesh& mesh = *figure(scene).parts[static_cast<std::size_t>(c.slot)];
    // A slot without a loaded mesh (no prop, or props cleared) has nothing to write: a file of
    // empty names and zero counts is not a mesh the SKN reader accepts.
    if (!mesh.loaded) {
        report(prompts, r, kNoMeshToExport, kExportError);
        return r;
    }
    const auto path = prompts.saveFile(sknFiles());
    if (!path)
        return r;
    if (const Message message = exportSkn(mesh, *path))
        report(prompts, r, *message, kExportError);
    return r;
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const HelpCommand&) {
    CommandResult r;
    const std::filesystem::path page =
        helpPagePath(scene.programFolder.empty() ? scene.dataFolder : scene.programFolder);
    std::error_code error;
    const bool opened = std::filesystem::is_regular_file(page, error) && scene.openDocument(page);
    if (!opened)
        report(prompts, r, kHelpNotFound, kHelpError);
    return r;
}

std::filesystem::path helpPagePath(const std::filesystem::path& programFolder) {
    return programFolder / "Help" / "operation.htm";
}

CommandScope menuScope(std::size_t figure, const ExportObjCommand&) {
    CommandScope s;
    s.animation[figure == 1 ? 1 : 0] = true;  // the pending edit is committed
    return s;
}
CommandScope menuScope(std::size_t figure, const ImportObjCommand&) {
    CommandScope s;
    const std::size_t f = figure == 1 ? 1 : 0;
    s.appearance[f] = true;
    s.animation[f] = true;
    return s;
}
CommandScope menuScope(std::size_t figure, const ExportSknCommand&) {
    CommandScope s;
    s.animation[figure == 1 ? 1 : 0] = true;
    return s;
}
CommandScope menuScope(std::size_t, const HelpCommand&) {
    return {};
}

}  // namespace kinemor
