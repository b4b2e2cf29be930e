// "Screen &Capture": the file a capture writes. The view writes the pictures.
#include "commands/MenuCommands.h"
#include "commands/MenuDispatch.h"
#include "commands/MenuSupport.h"
#include "scene/Scene.h"

namespace kinemor {

using namespace menu;

namespace {

constexpr std::string_view kOverwriteCaption = "Confirm Save As";

bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

}  // namespace

std::string seriesStartPath(std::string_view path) {
    std::size_t end = path.size();
    const std::size_t tail = path.size() >= 4 ? path.size() - 4 : 0;
    for (std::size_t i = path.size(); i > tail; --i) {
        if (path[i - 1] == '.') {
            end = i - 1;
            break;
        }
    }
    std::size_t digits = 0;
    while (digits < 4 && end > digits && isDigit(path[end - digits - 1]))
        ++digits;
    return std::string(path.substr(0, end - digits)) + "0000.bmp";
}

CommandResult runMenu(Scene& scene, Prompts& prompts, const CaptureCommand& c) {
    CommandResult r;
    const auto chosen = prompts.saveFile(bitmapFiles());
    if (!chosen)
        return r;
    std::string path = chosen->string();
    if (path.size() < 4)
        return r;
    // Numbering is decided here, with the path: the view counts up only a series' four digits.
    const bool series = figure(scene).animation.mode() != AnimationMode::Static;
    if (series) {
        std::string first = seriesStartPath(path);
        // The dialog asked about the file the user named, not about the series' first file.
        std::error_code error;
        if (first != path && std::filesystem::exists(first, error)) {
            const std::string question = std::filesystem::path(first).filename().string() +
                                         " already exists.\nDo you want to replace it?";
            if (!prompts.askYesNo(question, kOverwriteCaption))
                return r;
        }
        path = std::move(first);
    }
    scene.captureSeries = series;
    r.change = scene.requestCapture(path, c.half);
    return r;
}

CommandScope menuScope(std::size_t, const CaptureCommand&) {
    return {};
}

}  // namespace kinemor
