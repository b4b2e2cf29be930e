#include "core/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

std::vector<std::string> entriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename());
    return names;
}

TEST(SafeFileTest, CommitReplacesTheTarget) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("pose.psl", "old content");
    SafeFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_NE(f.file(), nullptr);
    std::fputs("new content\n", f.file());
    // Until the commit the old file is what a reader sees.
    EXPECT_EQ(ScratchFolder::read(target), "old content");
    EXPECT_EQ(entriesOf(dir.path()).size(), 2u);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(f.file(), nullptr);
    EXPECT_EQ(ScratchFolder::read(target), "new content\n");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"pose.psl"});
    // A second commit has nothing to commit.
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(ScratchFolder::read(target), "new content\n");
}

TEST(SafeFileTest, CreatesANewFileWithOrdinaryPermissions) {
    ScratchFolder dir("safefile");
    const fs::path target = dir / "fresh.kfd";
    SafeFile f;
    ASSERT_TRUE(f.open(target, "wb"));
    const unsigned char bytes[] = {0, 1, 2, 255};
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, f.file()), sizeof bytes);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(ScratchFolder::read(target), std::string("\0\1\2\xff", 4));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(SafeFileTest, KeepsThePermissionsOfTheReplacedFile) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("shared.kms", "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    SafeFile f;
    ASSERT_TRUE(f.open(target));
    std::fputs("new", f.file());
    ASSERT_TRUE(f.commit());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileTest, FolderThatDoesNotExistFails) {
    ScratchFolder dir("safefile");
    SafeFile f;
    EXPECT_FALSE(f.open(dir / "missing" / "file.txt"));
    EXPECT_EQ(f.file(), nullptr);
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(f.open(fs::path()));
}

TEST(SafeFileTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("locked/pose.psl", "old content");
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    const auto attempt = [&target] {
        SafeFile f;
        const bool opened = f.open(target);
        return !opened && !f.commit();
    };
    if (::geteuid() == 0) {
        // Folder permissions do not bind the superuser: try as an ordinary user in a child.
        EXPECT_EXIT(
            {
                const bool refused = ::setgid(65534) == 0 && ::setuid(65534) == 0 && attempt();
                std::_Exit(refused ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    } else {
        EXPECT_TRUE(attempt());
    }
    EXPECT_EQ(ScratchFolder::read(target), "old content");
    EXPECT_EQ(entriesOf(dir / "locked"), std::vector<std::string>{"pose.psl"});
}

TEST(SafeFileTest, FailedWriteKeepsTheOldFile) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("anim.kfd", "old content");
    SafeFile f;
    ASSERT_TRUE(f.open(target));
    std::fputs("half of the new", f.file());
    // Reading from a stream opened for writing fails and sets its error flag, as a failed
    // write does.
    (void)std::fgetc(f.file());
    ASSERT_TRUE(std::ferror(f.file()));
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(ScratchFolder::read(target), "old content");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"anim.kfd"});
}

TEST(SafeFileTest, FailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
    ScratchFolder dir("safefile");
    // A folder with content cannot be replaced by a file, whoever runs the test.
    dir.write("target/inside.txt", "keep");
    SafeFile f;
    ASSERT_TRUE(f.open(dir / "target"));
    std::fputs("data", f.file());
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(ScratchFolder::read(dir / "target/inside.txt"), "keep");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"target"});
}

TEST(SafeFileTest, UncommittedFileIsDiscarded) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("skill.cmx", "old");
    {
        SafeFile f;
        ASSERT_TRUE(f.open(target));
        std::fputs("never committed", f.file());
    }
    EXPECT_EQ(ScratchFolder::read(target), "old");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"skill.cmx"});

    SafeFile g;
    ASSERT_TRUE(g.open(target));
    std::fputs("dropped", g.file());
    g.discard();
    EXPECT_EQ(g.file(), nullptr);
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"skill.cmx"});
    // Opening again after a discard works like the first time.
    ASSERT_TRUE(g.open(target));
    std::fputs("kept", g.file());
    ASSERT_TRUE(g.commit());
    EXPECT_EQ(ScratchFolder::read(target), "kept");
}

TEST(SafeFileTest, TwoSaversOfTheSameTargetDoNotCollide) {
    ScratchFolder dir("safefile");
    const fs::path target = dir / "same.txt";
    SafeFile a;
    SafeFile b;
    ASSERT_TRUE(a.open(target));
    ASSERT_TRUE(b.open(target));
    std::fputs("a", a.file());
    std::fputs("b", b.file());
    ASSERT_TRUE(a.commit());
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(ScratchFolder::read(target), "b");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"same.txt"});
}

}  // namespace
}  // namespace kinemor
