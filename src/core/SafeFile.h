#pragma once

#include <cstdio>
#include <filesystem>

namespace kinemor {

// Writes a file without ever leaving a half-written file in place of the user's good one: the
// content goes to a temporary file in the same folder, which replaces the target only after every
// write and the close succeeded. An uncommitted file is removed when the object goes away.
// A symbolic link is followed: the file it names is replaced (its temporary file sits beside it)
// and the link stays. Only a regular file or a name not yet taken can be a target.
class SafeFile {
  public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile();

    // Creates the temporary file; mode is "w" (text) or "wb". False when it cannot be created or
    // the target is a FIFO, device node, folder or anything else but a regular file.
    bool open(const std::filesystem::path& target, const char* mode = "w");
    std::FILE* file() const { return file_; }
    // Closes, checks for write errors, and renames over the target. False on any failure, in
    // which case the target is untouched and the temporary file is gone.
    bool commit();
    // Drops the temporary file.
    void discard();

  private:
    std::FILE* file_ = nullptr;
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

}  // namespace kinemor
