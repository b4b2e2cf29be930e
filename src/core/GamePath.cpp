/*
 * Finds files whose paths are written in a different letter case than on disk. resolveGamePath()
 * walks from the root, keeps components that exist and has findIgnoringCase() look up the others
 * in the folder resolved so far. Names are compared by ASCII folding, which endsWithNoCase()
 * shares; other bytes must match exactly.
 */
#include "core/GamePath.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace kinemor {

namespace {

namespace fs = std::filesystem;

char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

bool existsNoThrow(const fs::path& p) {
    std::error_code ec;
    // Tests the link itself, not its target, so a dangling symbolic link counts as existing.
    return fs::exists(fs::symlink_status(p, ec));
}

// The entry of `folder` whose name matches `name` without regard to case. Several matches (a
// folder written on a case-sensitive system) resolve to the smallest name, so the result does
// not depend on the order the system lists them in.
bool findIgnoringCase(const fs::path& folder, const std::string& name, fs::path& found) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec)
        return false;
    bool any = false;
    std::string best;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::string candidate = it->path().filename().string();
        // With entries Body.txt and body.txt, Body.txt wins, since 'B' sorts before 'b'.
        if (equalsIgnoringCase(candidate, name) && (!any || candidate < best)) {
            best = std::move(candidate);
            any = true;
        }
    }
    if (!any)
        return false;
    found = folder / best;
    return true;
}

}  // namespace

bool endsWithNoCase(std::string_view name, std::string_view tail) {
    // The size test comes first: for a longer tail the subtraction would wrap and substr() throw.
    return name.size() >= tail.size() &&
           equalsIgnoringCase(name.substr(name.size() - tail.size()), tail);
}

fs::path resolveGamePath(const fs::path& path) {
    if (path.empty() || existsNoThrow(path))
        return path;

    // Empty for a relative path, so the result stays relative.
    fs::path current = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.string();
        fs::path next = current / part;
        // Directory listings leave out "." and "..", and a trailing slash gives an empty part, so
        // a search would fail on these.
        if (name.empty() || name == "." || name == ".." || existsNoThrow(next)) {
            current = std::move(next);
            continue;
        }
        fs::path found;
        if (!findIgnoringCase(current, name, found))
            return path;
        current = std::move(found);
    }
    return current;
}

fs::path pathFromGameText(std::string_view text) {
    std::string s(text);
    // On POSIX systems '\' is an ordinary name character, so "a\b" would otherwise stay one
    // component.
    std::replace(s.begin(), s.end(), '\\', '/');
    return fs::path(s);
}

}  // namespace kinemor
