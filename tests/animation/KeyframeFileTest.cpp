/*
 * Checks writing and reading of keyframe files by going through real files in a temporary
 * directory, plus one read from memory. The round-trip tests build an animation, save it, and then
 * inspect the raw text, load it into a second animation, or do both. The refusal tests write
 * hand-made text and check both the returned message and the state the animation is left in. Poses
 * are told apart by root.x, which carries the key's time, a frame index or a value picked for the
 * test, so one float shows which pose ended up where.
 */
#include "animation/KeyframeFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "animation/SkillConversion.h"
#include "support/KeyframeFixture.h"

namespace kinemor {
namespace {

namespace fs = std::filesystem;
using fixture::makeKeyed;
using fixture::makePerFrame;
using fixture::markedPose;

// GoogleTest builds a new fixture object for each test, so the directory and the pose library
// start fresh and nothing added in one test is seen by another.
class KeyframeFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random number keeps simultaneous runs of the same test apart, and the test name
        // makes a directory left by a killed run easy to recognise.
        dir_ = fs::temp_directory_path() /
               ("kinemor-kfd-" + std::to_string(std::random_device{}()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Runs even after a failed ASSERT has ended the test body early, so the files are removed in
    // that case too.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    static std::string readAll(const fs::path& p) {
        // Binary mode keeps the bytes as they are on disk, so line ends and trailing spaces can be
        // compared exactly.
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void writeAll(const fs::path& p, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a following load. Opening also truncates, which lets the table-driven tests reuse
        // one file name for all their rows.
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        // getline drops the newline, and a final newline adds no extra empty element, so the size
        // of the result is the number of lines in the file.
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    static std::vector<int> keyTimes(const KeyframeAnimation& anim) {
        std::vector<int> times;
        for (int i = 0; i < anim.poses().size(); ++i)
            times.push_back(anim.poses().get(i)->time);
        return times;
    }

    fs::path dir_;
    PoseLibrary library_;
};

// The text of one pose as written in keyframe files.
std::string poseText(int time, float v) {
    // std::to_string prints a float with six decimals, so v = 1 gives "1.000000". The value v
    // lands in root.x, the second vector gets -v, and the joints are identity rotations.
    std::string s = "Time " + std::to_string(time) + "\n";
    s += "| " + std::to_string(v) + " 0.000000 0.000000 |\n";
    s += "| 0.000000 " + std::to_string(-v) + " 0.000000 |\n";
    for (int j = 0; j < kJointCount; ++j)
        s += "| 0.000000 0.000000 0.000000 1.000000 |\n";
    return s;
}

// Runs once for one-way play and once for forward-and-back play, because the mode changes the
// total in the header and the test also swaps in an empty end name.
TEST_F(KeyframeFileTest, KeyframedRoundTripKeepsKeysLengthsAndNames) {
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        KeyframeAnimation anim;
        makeKeyed(anim, {0, 7, 19}, bounce);
        // Entry 0 of the name list is the file name, entry 1 the start pose and entry 2 the end
        // pose. The double space in the start name shows that inner spaces are not collapsed.
        anim.names().clear();
        anim.names().add("");
        anim.names().add("arms up  and wide");
        anim.names().add(bounce ? "" : "sit");
        // A unit quaternion (4 * 0.25 = 1) with a single negative component, which is checked as y
        // after loading. Writing and reading the components in different orders would move the
        // minus sign.
        anim.poses().get(1)->joints[4] = {0.5f, 0.5f, -0.5f, 0.5f};
        anim.setSaved(false);

        const fs::path path = file(bounce ? "bounce.kfd" : "oneway.kfd");
        // The last argument is a sample count for per-frame animations. It is 20 or 40 here, yet
        // the header below still says 3, because a keyframed animation writes its own keys.
        ASSERT_EQ(KeyframeFile::save(anim, path, anim.totalFrames()), std::nullopt);
        EXPECT_TRUE(anim.saved());
        EXPECT_EQ(anim.currentFileName(), std::string_view(path.string()));

        const auto text = lines(readAll(path));
        ASSERT_GE(text.size(), 3u);
        // The header holds the key count, the forward frames and the total frames. The last key is
        // at 19, so frames 0 to 19 make 20 forward frames, and playing them back as well gives 40.
        EXPECT_EQ(text[0], bounce ? "KeyFrame 3 20 40" : "KeyFrame 3 20 20");
        EXPECT_EQ(text[1], "s arms up  and wide");
        EXPECT_EQ(text[2], bounce ? "e " : "e sit");
        // Three header lines and 32 lines for each of the three keys, 99 in all.
        EXPECT_EQ(text.size(), 3u + 3u * 32u);

        KeyframeAnimation back;
        ASSERT_EQ(KeyframeFile::load(back, library_, path), std::nullopt);
        EXPECT_EQ(back.mode(), AnimationMode::Keyframed);
        EXPECT_EQ(back.forwardFrames(), 20);
        EXPECT_EQ(back.totalFrames(), bounce ? 40 : 20);
        EXPECT_EQ(keyTimes(back), (std::vector<int>{0, 7, 19}));
        // Loading puts the path into entry 0, which is what lets a later save without a name find
        // the file.
        EXPECT_EQ(back.names().entry(0), std::string_view(path.string()));
        EXPECT_EQ(back.names().entry(1), std::string_view("arms up  and wide"));
        EXPECT_EQ(back.names().entry(2), std::string_view(bounce ? "" : "sit"));
        EXPECT_FLOAT_EQ(back.poses().get(1)->root.x, 7.0f);
        EXPECT_FLOAT_EQ(back.poses().get(1)->joints[4].y, -0.5f);
        EXPECT_TRUE(back.saved());
        EXPECT_TRUE(back.restApplied());
        EXPECT_TRUE(back.hasFileName());
    }
}

TEST_F(KeyframeFileTest, PoseNamesKeepTheirLeadingSpaces) {
    Skeleton adult;  // body type 0
    library_.addPose("  lead", markedPose(100.0f, 0), kAdult, false);
    // A decoy: if loading trimmed the name "  lead", it would find this pose and root.x would be
    // 150 instead of 100.
    library_.addPose("lead", markedPose(150.0f, 0), kAdult, false);
    library_.addPose(" end ", markedPose(200.0f, 0), kAdult, false);
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 4, 9}, false);
    anim.names().clear();
    anim.names().add("");
    anim.names().add("  lead");
    anim.names().add(" end ");
    const fs::path path = file("spaces.kfd");
    ASSERT_EQ(KeyframeFile::save(anim, path, anim.totalFrames()), std::nullopt);
    const auto text = lines(readAll(path));
    ASSERT_GE(text.size(), 3u);
    // One space separates the letter from the name and the other two belong to the name. The
    // reader has to strip exactly one.
    EXPECT_EQ(text[1], "s   lead");
    EXPECT_EQ(text[2], "e  end ");

    KeyframeAnimation back;
    // Library poses are looked up for the body type of the animation's skeleton, so without this
    // the stored keys would stay and the checks on 100 and 200 would fail.
    back.setSkeleton(&adult);
    ASSERT_EQ(KeyframeFile::load(back, library_, path), std::nullopt);
    EXPECT_EQ(back.names().entry(1), std::string_view("  lead"));
    EXPECT_EQ(back.names().entry(2), std::string_view(" end "));
    // The library poses of exactly these names, not of "lead".
    EXPECT_FLOAT_EQ(back.poses().get(0)->root.x, 100.0f);
    EXPECT_FLOAT_EQ(back.poses().get(2)->root.x, 200.0f);
}

TEST_F(KeyframeFileTest, SaveWithoutANameUsesTheNewestFileName) {
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 9}, false);
    // The animation has not been saved or loaded yet, so there is no file name to fall back on.
    EXPECT_EQ(KeyframeFile::save(anim, std::nullopt, 10), KeyframeFile::kSaveFailed);

    // A path far longer than a name may be: it must stay whole.
    const fs::path deep = dir_ / std::string(150, 'f');
    fs::create_directories(deep);
    const fs::path first = deep / "first.kfd";
    const fs::path second = deep / "second.kfd";
    ASSERT_EQ(KeyframeFile::save(anim, first, 10), std::nullopt);
    ASSERT_EQ(KeyframeFile::save(anim, second, 10), std::nullopt);
    EXPECT_EQ(anim.names().count(), 5);

    // Only the animation in memory changes here. The nameless save must put 42 into second.kfd,
    // while first.kfd keeps the 9 that the key at time 9 was made with.
    anim.poses().get(1)->root.x = 42.0f;
    ASSERT_EQ(KeyframeFile::save(anim, std::nullopt, 10), std::nullopt);
    KeyframeAnimation back;
    ASSERT_EQ(KeyframeFile::load(back, library_, second), std::nullopt);
    EXPECT_FLOAT_EQ(back.poses().get(1)->root.x, 42.0f);
    // The same object had second.kfd loaded before. The nameless save below must therefore follow
    // the latest load and not the earlier name.
    ASSERT_EQ(KeyframeFile::load(back, library_, first), std::nullopt);
    EXPECT_FLOAT_EQ(back.poses().get(1)->root.x, 9.0f);

    // Loaded under its own name, a plain Save goes back to that file.
    back.poses().get(1)->root.x = 5.0f;
    ASSERT_EQ(KeyframeFile::save(back, std::nullopt, 10), std::nullopt);
    KeyframeAnimation again;
    ASSERT_EQ(KeyframeFile::load(again, library_, first), std::nullopt);
    EXPECT_FLOAT_EQ(again.poses().get(1)->root.x, 5.0f);
}

TEST_F(KeyframeFileTest, PerFrameSaveSamplesTheFrames) {
    struct Case {
        int frames;
        int samples;
        std::vector<int> keys;
    };
    // With 100 frames and 4 samples the spacing is 25, giving 0, 25, 50 and 75, and the last frame
    // 99 is added, so 4 samples become 5 keys. With 10 frames and 3 samples the spacing is 3: 0,
    // 3, 6 and then 9. Where the spacing is 1 the last frame is already included and must not
    // appear again.
    const std::vector<Case> cases = {
        {100, 4, {0, 25, 50, 75, 99}},
        {10, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // every frame once, the last not twice
        {10, 1, {0, 9}},
        {10, 3, {0, 3, 6, 9}},
        {10, 0, {0, 9}},           // too few samples: one
        {5, 50, {0, 1, 2, 3, 4}},  // too many: every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.samples));
        KeyframeAnimation anim;
        makePerFrame(anim, c.frames);
        anim.poses().get(3)->time = 77;  // frame times are renumbered before saving
        anim.setSaved(false);
        const fs::path path = file("sampled.kfd");
        ASSERT_EQ(KeyframeFile::save(anim, path, c.samples), std::nullopt);
        EXPECT_TRUE(anim.saved());
        // A per-frame save does not record the path in the name list, so a later save of such an
        // animation still needs an explicit path.
        EXPECT_EQ(anim.names().count(), 0);

        const auto text = lines(readAll(path));
        // Both lengths are the frame count, because sampled frames are written as a one-way run.
        // The name lines are empty since a per-frame animation has no names to give.
        EXPECT_EQ(text[0], "KeyFrame " + std::to_string(c.keys.size()) + " " +
                               std::to_string(c.frames) + " " + std::to_string(c.frames));
        EXPECT_EQ(text[1], "s ");
        EXPECT_EQ(text[2], "e ");

        KeyframeAnimation back;
        ASSERT_EQ(KeyframeFile::load(back, library_, path), std::nullopt);
        EXPECT_EQ(keyTimes(back), c.keys);
        for (int i = 0; i < back.poses().size(); ++i)
            EXPECT_FLOAT_EQ(back.poses().get(i)->root.x, static_cast<float>(c.keys[i]));
    }
}

TEST_F(KeyframeFileTest, ForwardAndBackSkillSamplesOnlyItsFrames) {
    KeyframeAnimation anim;
    makePerFrame(anim, 40);
    // 40 stored frames played forward and back make 80. Sampling must use the 40 that exist: 40 /
    // 4 = 10 gives 0, 10, 20, 30 and the last frame 39. The loaded total of 40 shows that the way
    // back is not written.
    anim.setTotalFrames(80);
    ASSERT_EQ(KeyframeFile::save(anim, file("skill.kfd"), 4), std::nullopt);
    KeyframeAnimation back;
    ASSERT_EQ(KeyframeFile::load(back, library_, file("skill.kfd")), std::nullopt);
    EXPECT_EQ(keyTimes(back), (std::vector<int>{0, 10, 20, 30, 39}));
    EXPECT_EQ(back.totalFrames(), 40);
}

TEST_F(KeyframeFileTest, SavesThatCannotWork) {
    KeyframeAnimation still;
    // A default-constructed animation is static and has no keys to write.
    EXPECT_EQ(KeyframeFile::save(still, file("static.kfd"), 1), KeyframeFile::kSaveFailed);
    KeyframeAnimation frames;
    makePerFrame(frames, 10);
    EXPECT_EQ(KeyframeFile::save(frames, std::nullopt, 4), KeyframeFile::kSaveFailed);
    // One frame could give just one key, and a file needs at least two to load.
    makePerFrame(frames, 1);
    EXPECT_EQ(KeyframeFile::save(frames, file("one.kfd"), 1), KeyframeFile::kSaveFailed);
    KeyframeAnimation keyed;
    makeKeyed(keyed, {0, 9}, false);
    keyed.setSaved(false);
    // Saving does not create parent directories. The flag and the file name must stay as they
    // were, or the editor would take the work as stored.
    EXPECT_EQ(KeyframeFile::save(keyed, dir_ / "missing" / "a.kfd", 10), KeyframeFile::kSaveFailed);
    EXPECT_FALSE(keyed.saved());
    EXPECT_FALSE(keyed.hasFileName());
    EXPECT_FALSE(fs::exists(file("static.kfd")));
    EXPECT_FALSE(fs::exists(file("one.kfd")));
}

// Limits the size of files this process may write while it lives, so that writes fail the way
// they do on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Ignoring the signal has to come before lowering the limit: its default action ends the
        // process, whereas with the signal ignored the write itself fails with an error.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard limit is kept, since an unprivileged process
        // could not raise it again in the destructor.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // Undone in reverse order, so the signal is still ignored for as long as the small limit
        // is in force.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(KeyframeFileTest, FailedWriteLeavesTheOldFile) {
    const fs::path path = file("keep.kfd");
    writeAll(path, "old content\n");
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 5, 9}, false);
    anim.setSaved(false);
    {
        // The limit covers the whole process, so it is confined to this block and ends before the
        // checks below.
        FileSizeLimit limit(1000);  // a key alone takes about 1200 bytes
        EXPECT_EQ(KeyframeFile::save(anim, path, 10), KeyframeFile::kSaveFailed);
    }
    EXPECT_EQ(readAll(path), "old content\n");
    EXPECT_FALSE(anim.saved());
    EXPECT_FALSE(anim.hasFileName());
    // Looks through the whole directory, because a save that writes under another name first must
    // also remove that partial file when it fails.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "keep.kfd") << "left behind: " << entry.path();
}

TEST_F(KeyframeFileTest, LibraryPosesReplaceTheStoredEndKeys) {
    Skeleton adult;  // body type 0
    Pose libraryStart = markedPose(100.0f, 0);
    Pose libraryEnd = markedPose(200.0f, 0);
    library_.addPose("stand", libraryStart, kAdult, false);
    library_.addPose("sit", libraryEnd, kAdult, false);
    library_.addPose("child only", markedPose(300.0f, 1), kChild, false);

    // The stored copies are marked 1, 2 and 3 and the library poses 100 and up, so root.x shows
    // whether a key came from the file or from the library.
    const std::string keys = poseText(0, 1.0f) + poseText(5, 2.0f) + poseText(9, 3.0f);
    struct Case {
        const char* what;
        std::string header;
        float first;
        float last;
    };
    // In the second row the total of 20 is twice the forward 10, so the end pose is not applied
    // and the last key keeps 3. A name that is empty, unknown or registered for another body type
    // also leaves the stored copy.
    const std::vector<Case> cases = {
        {"one way", "KeyFrame 3 10 10\ns stand\ne sit\n", 100.0f, 200.0f},
        {"forward and back: the last key stays", "KeyFrame 3 10 20\ns stand\ne sit\n", 100.0f,
         3.0f},
        {"bare s line: empty name", "KeyFrame 3 10 10\ns\ne sit\n", 1.0f, 200.0f},
        {"unknown names", "KeyFrame 3 10 10\ns nobody\ne nothing\n", 1.0f, 3.0f},
        {"another body type", "KeyFrame 3 10 10\ns child only\ne sit\n", 1.0f, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(file("lib.kfd"), c.header + keys);
        KeyframeAnimation anim;
        anim.setSkeleton(&adult);
        ASSERT_EQ(KeyframeFile::load(anim, library_, file("lib.kfd")), std::nullopt);
        EXPECT_FLOAT_EQ(anim.poses().get(0)->root.x, c.first);
        EXPECT_FLOAT_EQ(anim.poses().get(2)->root.x, c.last);
        // A library pose replaces the body position but not the key's place in time: the times
        // must still be those in the file.
        EXPECT_EQ(anim.poses().get(0)->time, 0);
        EXPECT_EQ(anim.poses().get(2)->time, 9);
    }

    // Without a skeleton the stored copies stay.
    writeAll(file("lib.kfd"), cases[0].header + keys);
    KeyframeAnimation bare;
    ASSERT_EQ(KeyframeFile::load(bare, library_, file("lib.kfd")), std::nullopt);
    EXPECT_FLOAT_EQ(bare.poses().get(0)->root.x, 1.0f);
    EXPECT_EQ(bare.names().entry(1), std::string_view("stand"));
}

TEST_F(KeyframeFileTest, DamagedFilesFailToLoad) {
    const std::string two = poseText(0, 1.0f) + poseText(9, 2.0f);
    std::string garbage(4096, '\0');
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& ch : garbage)
        ch = static_cast<char>(random());
    const std::string good = "KeyFrame 2 10 10\ns a\ne b\n" + two;

    struct Case {
        const char* what;
        std::string text;
    };
    // Doubling 2000000000 in 32 bits wraps to -294967296, so the "huge lengths" row would pass a
    // check that multiplies ints. Likewise 1073741824 doubled is 2147483648, one past the largest
    // int. The truncated row loses 200 characters, which is five joint lines of 40 characters, so
    // the second key ends too soon.
    const std::vector<Case> cases = {
        {"empty file", ""},
        {"lower-case magic", "keyframe 2 10 10\ns a\ne b\n" + two},
        {"three tokens", "KeyFrame 2 10\ns a\ne b\n" + two},
        {"numbers without the word", "2 10 10 10\ns a\ne b\n" + two},
        {"one key", "KeyFrame 1 10 10\ns a\ne b\n" + poseText(0, 1.0f)},
        {"negative key count", "KeyFrame -5 10 10\ns a\ne b\n" + two},
        {"no forward frames", "KeyFrame 2 0 0\ns a\ne b\n" + two},
        {"negative lengths", "KeyFrame 2 -10 -20\ns a\ne b\n" + two},
        {"total neither one nor two runs", "KeyFrame 2 10 15\ns a\ne b\n" + two},
        {"huge key count", "KeyFrame 2000000000 10 10\ns a\ne b\n" + two},
        {"huge lengths", "KeyFrame 2 2000000000 -294967296\ns a\ne b\n" + two},
        // The forward count clamps to the lowest int, which doubling would overflow.
        {"forward count below the int range",
         "KeyFrame 99999999999999999999999999999 -888888888888890  0\ns a\ne b\n" + two},
        {"total twice a forward count past the int range",
         "KeyFrame 2 1073741824 99999999999\ns a\ne b\n" + two},
        {"no name lines", "KeyFrame 2 10 10\n"},
        {"no end name line", "KeyFrame 2 10 10\ns a\n"},
        {"truncated key", good.substr(0, good.size() - 200)},
        {"key line with a token missing",
         "KeyFrame 2 10 10\ns a\ne b\n" + poseText(0, 1.0f) + "Time 9\n| 1 2 |\n"},
        {"binary garbage", garbage},
        {"magic then garbage", "KeyFrame 3 10 20\n" + garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(file("bad.kfd"), c.text);
        KeyframeAnimation anim;
        // Starting from a keyframed animation with two keys shows that a refused file resets it to
        // a static one with a single pose, instead of leaving the old keys or half of the new
        // ones.
        makeKeyed(anim, {0, 4}, false);
        EXPECT_EQ(KeyframeFile::load(anim, library_, file("bad.kfd")), KeyframeFile::kLoadFailed);
        EXPECT_EQ(anim.mode(), AnimationMode::Static);
        EXPECT_EQ(anim.poses().size(), 1);
    }

    // The good file itself loads.
    writeAll(file("good.kfd"), good);
    // Guards the table above: if this text did not load either, the rows built from it would prove
    // nothing. The names a and b are not in the library, which is no error.
    KeyframeAnimation anim;
    EXPECT_EQ(KeyframeFile::load(anim, library_, file("good.kfd")), std::nullopt);
}

// A keyframe file holds what the editor can go on to convert to one pose per frame: keys in
// order from frame 0 to the last frame of a run no longer than the longest animation (half of
// it for forward-and-back play, which the conversion writes out in full).
TEST_F(KeyframeFileTest, FilesBeyondWhatConversionAcceptsFailToLoad) {
    // The key count is passed separately from the times, and the caller keeps them equal so that a
    // row fails for the reason it names. Key i is marked with i.
    const auto keyed = [](int keys, int forward, int total, std::vector<int> times) {
        std::string text = "KeyFrame " + std::to_string(keys) + " " + std::to_string(forward) +
                           " " + std::to_string(total) + "\ns a\ne b\n";
        for (std::size_t i = 0; i < times.size(); ++i)
            text += poseText(times[i], static_cast<float>(i));
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        bool loads;
    };
    // The last key must sit on the last forward frame, so with 10 forward frames 9 is right while
    // 8 and 10 are both refused. The accepted rows stand right at the limits, 99999 frames one way
    // and 50000 forward and back, and each has a neighbour one frame longer that is refused.
    const std::vector<Case> cases = {
        {"two billion forward frames", keyed(2, 2000000000, 2000000000, {0, 1999999999}), false},
        {"two billion frames played back", keyed(2, 1000000000, 2000000000, {0, 999999999}), false},
        {"longest one-way run", keyed(2, 99999, 99999, {0, 99998}), true},
        {"one frame over the longest one-way run", keyed(2, 100000, 100000, {0, 99999}), false},
        {"longest forward-and-back run", keyed(2, 50000, 100000, {0, 49999}), true},
        {"one frame over the longest forward-and-back run", keyed(2, 50001, 100002, {0, 50000}),
         false},
        {"more keys than frames", keyed(4, 3, 3, {0, 1, 1, 2}), false},
        {"keys out of order", keyed(3, 10, 10, {0, 7, 4}), false},
        {"two keys on one frame", keyed(3, 10, 10, {0, 4, 4}), false},
        {"key past the end", keyed(3, 10, 10, {0, 12, 9}), false},
        {"last key short of the end", keyed(2, 10, 20, {0, 8}), false},
        {"last key past the end", keyed(2, 10, 10, {0, 10}), false},
        {"first key after frame 0", keyed(2, 10, 10, {3, 9}), false},
        {"first key before frame 0", keyed(2, 10, 10, {-1, 9}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(file("limits.kfd"), c.text);
        KeyframeAnimation anim;
        makeKeyed(anim, {0, 4}, false);
        const Message loaded = KeyframeFile::load(anim, library_, file("limits.kfd"));
        if (!c.loads) {
            EXPECT_EQ(loaded, KeyframeFile::kLoadFailed);
            EXPECT_EQ(anim.mode(), AnimationMode::Static);
            continue;
        }
        ASSERT_EQ(loaded, std::nullopt);
        // What loads converts.
        EXPECT_EQ(convertToPerFrame(anim), std::nullopt);
        // Both accepted rows come out at the same size. One way gives 99999 poses; forward and
        // back gives 50000 and then 49999, as the turning frame is not repeated: 2 * 50000 - 1 =
        // 99999.
        EXPECT_EQ(anim.poses().size(), kMaxConvertedFrames);
    }
}

TEST_F(KeyframeFileTest, FailuresAndTheStateTheyLeave) {
    // A file that cannot be opened leaves the animation as it was.
    KeyframeAnimation anim;
    makeKeyed(anim, {0, 4}, false);
    EXPECT_EQ(KeyframeFile::load(anim, library_, file("none.kfd")), KeyframeFile::kLoadFailed);
    EXPECT_EQ(anim.mode(), AnimationMode::Keyframed);
    EXPECT_EQ(anim.poses().size(), 2);

    // A static animation whose file is refused at its first line keeps its pose.
    writeAll(file("bad.kfd"), "KeyFrame 2 10\ns a\ne b\n");
    // Three tokens are refused before anything in the animation is touched, so the pose marked 8
    // survives.
    KeyframeAnimation still;
    *still.poses().get(0) = markedPose(8.0f, 0);
    EXPECT_EQ(KeyframeFile::load(still, library_, file("bad.kfd")), KeyframeFile::kLoadFailed);
    EXPECT_EQ(still.mode(), AnimationMode::Static);
    EXPECT_FLOAT_EQ(still.poses().get(0)->root.x, 8.0f);

    // Past the first line the animation has already become a keyframe animation, so a failure
    // leaves the skeleton's rest pose.
    Skeleton adult;
    Pose rest;
    adult.restPose(rest);
    // This header is valid but no name lines follow, so loading fails after the animation has been
    // switched over and the old pose is gone.
    writeAll(file("bad.kfd"), "KeyFrame 2 10 10\n");
    KeyframeAnimation late;
    late.setSkeleton(&adult);
    *late.poses().get(0) = markedPose(8.0f, 0);
    EXPECT_EQ(KeyframeFile::load(late, library_, file("bad.kfd")), KeyframeFile::kLoadFailed);
    EXPECT_EQ(late.mode(), AnimationMode::Static);
    // The pose marked 8 must have given way to the rest pose. The root is compared with one taken
    // directly from the same skeleton.
    EXPECT_EQ(late.poses().get(0)->root, rest.root);
    EXPECT_FALSE(late.restApplied());
}

TEST_F(KeyframeFileTest, ReadsFromMemoryAndSkipsBlankLines) {
    // Blank lines may stand before the header, between the header lines and between keys, and the
    // carriage return must not spoil the total of 20. After the separating space the start name
    // consists of one space, which reads as an empty name.
    const std::string text = "\n\nKeyFrame 2 10 20\r\n\ns  \ne end pose\n\n" + poseText(0, 1.0f) +
                             "\n" + poseText(9, 2.0f);
    MemoryByteSource source(text);
    KeyframeAnimation anim;
    // The caller supplies the name that goes into entry 0, since a memory source has no path of
    // its own.
    ASSERT_EQ(KeyframeFile::read(anim, library_, source, "memory.kfd"), std::nullopt);
    EXPECT_EQ(anim.names().entry(0), std::string_view("memory.kfd"));
    EXPECT_EQ(anim.names().entry(1), std::string_view(""));
    EXPECT_EQ(anim.names().entry(2), std::string_view("end pose"));
    EXPECT_EQ(anim.totalFrames(), 20);
    EXPECT_FLOAT_EQ(anim.poses().get(1)->root.x, 2.0f);
}

}  // namespace
}  // namespace kinemor
