/*
 * Lists the skills of the animation folder and answers queries on that list by index. A scan runs
 * in two passes: the first collects the file names, the second opens each recognised file and adds
 * one entry per skill. Skill names and entry data sit in two parallel containers, tied together by
 * the index that skillNames_ hands out in addEntry(). An entry refers to its file by position in
 * fileNames_, so that list must stay as the scan left it for pathOf() to work. The queries bound
 * their index by count(), not by the size of entries_, which may be larger.
 */
#include "gamedata/AnimationCatalog.h"

#include <algorithm>
#include <system_error>

#include "animation/BcfReader.h"
#include "core/ByteSource.h"
#include "core/GamePath.h"
#include "core/LineTokenizer.h"
#include "core/Numbers.h"

namespace kinemor {

namespace fs = std::filesystem;

namespace {

// A keyframe file names its frame count as the fourth token of its first line.
int keyframeFileFrames(const fs::path& path) {
    // An unreadable file, or a first line with fewer than four tokens, gives 0 frames; the skill
    // is listed all the same.
    const FilePtr file = openFile(resolveGamePath(path), "rb");
    if (!file) {
        return 0;
    }
    FileByteSource source(file.get());
    LineTokenizer tokenizer;
    return tokenizer.nextLine(source) > 3 ? parseInt(tokenizer.token(3)) : 0;
}

// A text skill names itself on its sixth non-blank line and gives twice its frame count on the
// eleventh. Missing lines read as empty.
void textSkillHeader(const fs::path& path, std::string& name, int& frames) {
    // "Unknown" remains only when the file cannot be opened. A file that opens but is too short
    // gives an empty name instead.
    name = "Unknown";
    frames = 0;
    const FilePtr file = openFile(resolveGamePath(path), "rb");
    if (!file) {
        return;
    }
    FileByteSource source(file.get());
    LineTokenizer tokenizer;
    bool ended = false;
    // Once the source has ended it is not read again; each further call loads an empty line, so
    // the fixed line counts below need no end checks.
    auto nextLine = [&] {
        if (!ended && tokenizer.nextLine(source) < 0) {
            ended = true;
        }
        if (ended) {
            tokenizer.fromText("", ' ');
        }
    };
    for (int line = 0; line < 6; ++line) {
        nextLine();
    }
    name = tokenizer.token(0);
    // The sixth line is already loaded, so five more steps reach the eleventh.
    for (int line = 0; line < 5; ++line) {
        nextLine();
    }
    // The halving drops a remainder: a stored 61 gives 30 frames.
    frames = parseInt(tokenizer.token(0)) / 2;
}

}  // namespace

// The name table decides the index and entries_ follows it, growing with zero entries when the
// index lies past its end. A name the table refuses with a negative index leaves no entry.
void AnimationCatalog::addEntry(std::string_view name, const CAFData& data) {
    const int index = skillNames_.add(name);
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= entries_.size()) {
        entries_.resize(static_cast<std::size_t>(index) + 1);
    }
    entries_[static_cast<std::size_t>(index)] = data;
}

void AnimationCatalog::scan(const fs::path& dataFolder) {
    fileNames_.clear();
    skillNames_.clear();
    changed_ = true;

    const fs::path folder = resolveGamePath(dataFolder / "GameData" / "Animation");
    std::size_t containers = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A folder that cannot be opened leaves the file list empty, and the rest of the scan then
    // produces an empty catalog.
    if (!ec) {
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                break;
            }
            std::string name = it->path().filename().native();
            if (name.empty() || name.front() == '.' || endsWithNoCase(name, ".cfp")) {
                continue;
            }
            if (listedAnimationFileKind(name) == AnimationFileKind::SkillContainer) {
                ++containers;
            }
            fileNames_.push_back(std::move(name));
        }
    }

    // Room for every file plus a second skill for half the containers, so that the array does
    // not grow during the scan in the usual case.
    const std::size_t presize = fileNames_.size() + containers / 2 + 10;
    // For example, 20 files with 6 containers among them ask for 20 + 3 + 10 = 33 elements. An
    // array that is already large enough is kept and zeroed, so nothing from an earlier scan shows
    // through.
    if (notScanned_ || entries_.size() < presize) {
        entries_.assign(presize, CAFData{});
    } else {
        std::fill(entries_.begin(), entries_.end(), CAFData{});
    }
    notScanned_ = false;

    // Entries are added in the order of fileNames_, and i becomes the fileIndex that pathOf() uses
    // to get back to the file.
    for (std::size_t i = 0; i < fileNames_.size(); ++i) {
        const std::string& name = fileNames_[i];
        const fs::path path = folder / name;
        const auto fileIndex = static_cast<std::int32_t>(i);
        const std::optional<AnimationFileKind> kind = listedAnimationFileKind(name);
        if (kind == AnimationFileKind::KeyframeFile) {
            // Cuts the four characters of the extension: "walk.kfd" is listed as "walk".
            addEntry(std::string_view(name).substr(0, name.size() - 4),
                     {fileIndex, CAFData::kKeyframeFile, keyframeFileFrames(path)});
        } else if (kind == AnimationFileKind::TextSkill) {
            std::string skillName;
            int frames = 0;
            textSkillHeader(path, skillName, frames);
            addEntry(skillName, {fileIndex, CAFData::kTextSkill, frames});
        } else if (kind == AnimationFileKind::SkillContainer) {
            // A damaged container still lists the skills read before the damage.
            BcfReader reader;
            reader.listSkills(resolveGamePath(path));
            const std::size_t listed =
                std::min(reader.names().size(), static_cast<std::size_t>(kMaxSkillsPerContainer));
            for (std::size_t k = 0; k < listed; ++k) {
                // Names count from 0 but their frame counts start at element 1, so skill 0 takes
                // frames()[1].
                addEntry(reader.names()[k],
                         {fileIndex, static_cast<std::int32_t>(k), reader.frames()[k + 1]});
            }
        }
    }
}

std::optional<std::string_view> AnimationCatalog::nameOf(int i) const {
    if (notScanned_ || i < 0 || i >= count()) {
        return std::nullopt;
    }
    return skillNames_.entry(i);
}

// -1 marks an index without an entry, while 0 is a real answer for a skill whose file gives no
// frame count.
int AnimationCatalog::framesOf(int i) const {
    if (notScanned_ || i < 0 || i >= count()) {
        return -1;
    }
    return entries_[static_cast<std::size_t>(i)].frames;
}

std::optional<CAFData> AnimationCatalog::entry(int i) const {
    if (notScanned_ || i < 0 || i >= count()) {
        return std::nullopt;
    }
    return entries_[static_cast<std::size_t>(i)];
}

std::optional<fs::path> AnimationCatalog::pathOf(const fs::path& dataFolder, int i) const {
    const std::optional<CAFData> data = entry(i);
    // The file index is checked on its own because it points into fileNames_, whose length is
    // unrelated to the number of skills.
    if (!data || data->fileIndex < 0 ||
        static_cast<std::size_t>(data->fileIndex) >= fileNames_.size()) {
        return std::nullopt;
    }
    return dataFolder / "GameData" / "Animation" /
           fileNames_[static_cast<std::size_t>(data->fileIndex)];
}

int AnimationCatalog::nthWithFrames(int n, int frames) const {
    if (notScanned_ || n < 0) {
        return -1;
    }
    for (int i = 0; i < count(); ++i) {
        if (frames < 0 || entries_[static_cast<std::size_t>(i)].frames == frames) {
            // n counts down on matching entries only. With frame counts 5, 8, 5 and a request for
            // n = 1, frames = 5, entry 0 lowers n to 0, entry 1 is passed over and index 2 is
            // returned.
            if (n-- == 0) {
                return i;
            }
        }
    }
    return -1;
}

}  // namespace kinemor
