/*
 * Checks that a file saved through SafeFile appears under its name only on a successful commit,
 * and that a failure or a discard leaves the old file as it was. The tests follow one order: open
 * the target, write through file(), then commit or discard. New content waits in a temporary file
 * next to the target and takes its place by a rename. Every test works in its own ScratchFolder,
 * and many list the folder afterwards to show that no temporary file stayed behind. Links, pipes,
 * folders and permissions are made on the real file system, so the tests need a POSIX platform.
 */
#include "core/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "support/ScratchFolder.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// The iterator lists dot files too, so a leftover temporary file shows up whatever its name. The
// order is unspecified, so callers compare names only when a single entry is expected and
// otherwise compare the count.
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
    // The target and the temporary file.
    EXPECT_EQ(entriesOf(dir.path()).size(), 2u);
    ASSERT_TRUE(f.commit());
    // A commit ends the use of the stream; callers must not write through an earlier pointer
    // afterwards.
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
    // A zero byte and a byte above 127 show that the content is kept as binary. The expected
    // string needs its explicit length of 4, since it would otherwise end at the leading zero.
    const unsigned char bytes[] = {0, 1, 2, 255};
    ASSERT_EQ(std::fwrite(bytes, 1, sizeof bytes, f.file()), sizeof bytes);
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(ScratchFolder::read(target), std::string("\0\1\2\xff", 4));
    // The mask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // With a mask of 022 this is 0644. A temporary file left with owner-only rights would fail
    // here.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST(SafeFileTest, KeepsThePermissionsOfTheReplacedFile) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("shared.kms", "old");
    // 0640 differs from the 0644 a new file gets under the common mask 022, so the mode must come
    // from the old file.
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
    // Opening must not create the folder on the way; the check on "missing" below confirms it.
    EXPECT_FALSE(f.open(dir / "missing" / "file.txt"));
    EXPECT_EQ(f.file(), nullptr);
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_FALSE(f.open(fs::path()));
}

TEST(SafeFileTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("locked/pose.psl", "old content");
    // Read and search stay allowed but no entry can be added, so the temporary file cannot be
    // created.
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    // True when the save is refused at the open and a commit after that fails as well.
    const auto attempt = [&target] {
        SafeFile f;
        const bool opened = f.open(target);
        return !opened && !f.commit();
    };
    // The rights are dropped in a child process because they cannot be regained, and the rest of
    // the tests keep theirs. The group goes first: after setuid the process may no longer change
    // it. The child reports through its exit code, 0 for refused, and _Exit ends it without
    // running the parent's cleanup.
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
    // The commit must look at the stream's error flag, for the folder and the disk are in order
    // and the rename itself would work.
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(ScratchFolder::read(target), "old content");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"anim.kfd"});
}

TEST(SafeFileTest, FailedRenameKeepsTheTargetAndRemovesTheTemporaryFile) {
    ScratchFolder dir("safefile");
    SafeFile f;
    // The name is still free here, so the open succeeds and the failure is left to the rename.
    ASSERT_TRUE(f.open(dir / "target"));
    std::fputs("data", f.file());
    // A folder with content cannot be replaced by a file, whoever runs the test; it takes the
    // name after the open, which refuses a folder target outright.
    dir.write("target/inside.txt", "keep");
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(ScratchFolder::read(dir / "target/inside.txt"), "keep");
    // Only the folder is left, so the failed commit removed its temporary file.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"target"});
}

TEST(SafeFileTest, UncommittedFileIsDiscarded) {
    ScratchFolder dir("safefile");
    const fs::path target = dir.write("skill.cmx", "old");
    {
        // Leaving the block destroys f without a commit, which has to drop the temporary file.
        SafeFile f;
        ASSERT_TRUE(f.open(target));
        std::fputs("never committed", f.file());
    }
    EXPECT_EQ(ScratchFolder::read(target), "old");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"skill.cmx"});

    // The same by an explicit discard, after which the object must be usable again.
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
    // Both are open at once, so each needs a temporary name of its own; a shared one would mix the
    // two texts or make the second rename fail.
    ASSERT_TRUE(b.open(target));
    std::fputs("a", a.file());
    std::fputs("b", b.file());
    ASSERT_TRUE(a.commit());
    ASSERT_TRUE(b.commit());
    // The last commit wins, with its whole content.
    EXPECT_EQ(ScratchFolder::read(target), "b");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"same.txt"});
}

TEST(SafeFileTest, SavesThroughASymbolicLinkToTheFileItNames) {
    ScratchFolder dir("safefile");
    const fs::path real = dir.write("data/poses/real.psl", "old content");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_directories(dir / "links");
    // A relative link, followed through a second link, resolves from each link's own folder.
    fs::create_symlink("../data/poses/real.psl", dir / "links/first.psl");
    // pose.psl leads to first.psl, and that to ../data/poses/real.psl, which counts from links and
    // so names data/poses/real.psl.
    fs::create_symlink("first.psl", dir / "links/pose.psl");
    SafeFile f;
    ASSERT_TRUE(f.open(dir / "links/pose.psl"));
    std::fputs("new content", f.file());
    // The temporary file sits beside the file it will replace, so the rename stays on its disk.
    EXPECT_EQ(entriesOf(dir / "data/poses").size(), 2u);
    // Just the two links: no temporary file was put beside them.
    EXPECT_EQ(entriesOf(dir / "links").size(), 2u);
    ASSERT_TRUE(f.commit());
    // A rename onto the link's own name would have replaced the link by a plain file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "links/pose.psl")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "links/first.psl")));
    EXPECT_EQ(ScratchFolder::read(real), "new content");
    EXPECT_EQ(entriesOf(dir / "data/poses"), std::vector<std::string>{"real.psl"});
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileTest, ALinkToANameNotYetTakenCreatesTheFileItNames) {
    ScratchFolder dir("safefile");
    fs::create_directories(dir / "out");
    // The link dangles at first: the folder out exists but new.kfd in it does not.
    fs::create_symlink("out/new.kfd", dir / "new.kfd");
    SafeFile f;
    ASSERT_TRUE(f.open(dir / "new.kfd"));
    std::fputs("frames", f.file());
    ASSERT_TRUE(f.commit());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "new.kfd")));
    EXPECT_EQ(ScratchFolder::read(dir / "out/new.kfd"), "frames");
}

// Whatever is not a regular file keeps its name and kind, and nothing is left beside it.
TEST(SafeFileTest, RefusesATargetThatIsNotARegularFile) {
    ScratchFolder dir("safefile");
    // Opening a pipe for writing with no reader normally blocks, so a target's kind has to be
    // known before such an open.
    ASSERT_EQ(::mkfifo((dir / "pipe.kfd").c_str(), 0600), 0);
    fs::create_directories(dir / "folder.kfd");
    fs::create_symlink("/dev/null", dir / "null.kfd");
    fs::create_symlink("pipe.kfd", dir / "to-pipe.kfd");
    fs::create_symlink("loop-b.kfd", dir / "loop-a.kfd");
    fs::create_symlink("loop-a.kfd", dir / "loop-b.kfd");
    const std::vector<std::tuple<std::string, fs::file_type, fs::path>> cases = {
        {"pipe.kfd", fs::file_type::fifo, dir / "pipe.kfd"},
        {"folder.kfd", fs::file_type::directory, dir / "folder.kfd"},
        {"null.kfd", fs::file_type::character, "/dev/null"},
        {"to-pipe.kfd", fs::file_type::fifo, dir / "pipe.kfd"},
        {"loop-a.kfd", fs::file_type::symlink, dir / "loop-a.kfd"},
    };
    // The third field is the path whose kind must survive. For a link that is what it leads to,
    // except in the loop, which leads nowhere and is checked as a link itself.
    for (const auto& [name, kind, resolved] : cases) {
        SCOPED_TRACE(name);
        SafeFile f;
        EXPECT_FALSE(f.open(dir / name));
        EXPECT_EQ(f.file(), nullptr);
        EXPECT_FALSE(f.commit());
        // symlink_status does not follow links, so a link replaced by a file would be noticed.
        EXPECT_EQ(fs::symlink_status(resolved).type(), kind);
    }
    // One entry for each of the five cases, plus loop-b.kfd, which is only the other half of the
    // loop.
    EXPECT_EQ(entriesOf(dir.path()).size(), cases.size() + 1);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "null.kfd")));
    EXPECT_TRUE(fs::is_empty(dir / "folder.kfd"));
}

}  // namespace
}  // namespace kinemor
