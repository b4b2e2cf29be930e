/*
 * Turns an animation into lines of text and back without losing a bit. Writing builds the whole
 * text in memory and then puts it out through SafeFile. Reading takes the lines in the same fixed
 * order, splits them into words and parses each strictly, giving up at the first mismatch. The
 * result is built apart and moved over the caller's animation only after the last check, so the
 * writing and reading halves must change together.
 */
#include "animation/AnimationSnapshot.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "core/SafeFile.h"

namespace kinemor::AnimationSnapshot {

namespace {

// Compared as a whole line, so the number is part of the match and even one extra trailing byte
// makes read refuse the text.
constexpr std::string_view kMagic = "KinemorAnimation 1";
// Time, root and pelvis positions, then every joint's quaternion.
constexpr int kPoseNumbers = 1 + 3 + 3 + 4 * kJointCount;

// A raw line feed would split a name over two lines, and a raw '%' would look like the start of an
// escape. Spaces may stay, because a name takes its whole line and is not split into words.
bool escaped(unsigned char c) {
    return c < 32 || c == 127 || c == '%';
}

// Each escaped byte becomes '%' and two upper-case digits, high half first: a line feed, 10, gives
// %0A. Bytes from 128 up pass through unchanged, so UTF-8 names stay readable.
void appendEscaped(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (escaped(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Undoes appendEscaped. A raw byte that the writer would have escaped is refused as damage, and so
// are lower-case hex digits.
bool unescape(std::string_view line, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c != '%') {
            if (escaped(c))
                return false;
            out += line[i];
            continue;
        }
        // The '%' itself is counted, so three characters must remain; this keeps both digit reads
        // inside the line.
        if (line.size() - i < 3)
            return false;
        const int high = hexDigit(line[i + 1]);
        const int low = hexDigit(line[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // For %0A this is 0 * 16 + 10 = 10. The loop's own step passes the '%', the extra two pass
        // the digits.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

void appendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Hexadecimal floats keep every bit; a NaN, whose payload the library's reading does not keep,
// is written as its bits after an 'n'.
void appendFloat(std::string& out, float value) {
    char buffer[48];
    if (std::isnan(value)) {
        out += 'n';
        // A NaN with the bits 7fc00000 is written as n7fc00000. No other float text starts with
        // 'n': the rest begin with a digit, a minus sign or the 'i' of inf.
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, std::bit_cast<std::uint32_t>(value), 16);
        out.append(buffer, result.ptr);
        return;
    }
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex);
    out.append(buffer, result.ptr);
}

// The lines of the text; a last line without its line end is still a line.
class Lines {
  public:
    // Holds a view only, so the text must outlive this object and every line taken from it.
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line) {
        if (pos_ >= text_.size())
            return false;
        const std::size_t end = text_.find('\n', pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        line = text_.substr(pos_, stop - pos_);
        // After a last line without a line end this is one past the size, which is why the end
        // tests use >= and not ==.
        pos_ = stop + 1;
        return true;
    }
    bool atEnd() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The words of one line, separated by single spaces as the writer puts them.
std::vector<std::string_view> words(std::string_view line) {
    // Two spaces in a row give an empty word between them, and an empty line gives one empty word.
    // Neither parses as a number, so irregular spacing is refused.
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        out.push_back(
            line.substr(start, space == std::string_view::npos ? line.npos : space - start));
        if (space == std::string_view::npos)
            return out;
        start = space + 1;
    }
}

// The whole word must be used up: "12x" fails, as do an empty word and a number out of range. On
// failure value may already have been overwritten, so callers parse into temporaries.
template <typename T>
bool parseNumber(std::string_view word, T& value) {
    const char* const end = word.data() + word.size();
    std::from_chars_result result{};
    if constexpr (std::is_floating_point_v<T>) {
        if (!word.empty() && word.front() == 'n') {
            std::uint32_t bits = 0;
            word.remove_prefix(1);
            result = std::from_chars(word.data(), end, bits, 16);
            value = std::bit_cast<float>(bits);
            // The bits must really form a NaN: n3f800000 would be 1.0, which the writer puts down
            // as an ordinary number, and is refused.
            return !word.empty() && result.ec == std::errc() && result.ptr == end &&
                   std::isnan(value);
        }
        result = std::from_chars(word.data(), end, value, std::chars_format::hex);
    } else {
        result = std::from_chars(word.data(), end, value);
    }
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

// A line "keyword n v1 .. vn" of small integers; counts beyond limit are refused.
bool readList(Lines& lines, std::string_view keyword, int limit, std::vector<int>& values) {
    std::string_view line;
    if (!lines.next(line))
        return false;
    const auto w = words(line);
    int n = 0;
    // The word count is tested before w[0] and w[1] are touched. A line "rotated 2 5 7" has 2 + 2
    // = 4 words; any other number of words for that count is refused.
    if (w.size() < 2 || w[0] != keyword || !parseNumber(w[1], n) || n < 0 || n > limit ||
        w.size() != static_cast<std::size_t>(n) + 2) {
        return false;
    }
    values.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!parseNumber(w[static_cast<std::size_t>(i) + 2], values[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

// The count of a "keyword n" line.
bool readCount(Lines& lines, std::string_view keyword, int& n) {
    std::string_view line;
    if (!lines.next(line))
        return false;
    const auto w = words(line);
    return w.size() == 2 && w[0] == keyword && parseNumber(w[1], n) && n >= 0;
}

bool readPose(std::string_view line, Pose& pose) {
    const auto w = words(line);
    // Checking the exact count first, 7 numbers plus 4 for each joint, keeps the unchecked w[at++]
    // below within the line.
    if (w.size() != static_cast<std::size_t>(kPoseNumbers))
        return false;
    std::int32_t time = 0;
    if (!parseNumber(w[0], time))
        return false;
    pose.time = time;
    std::size_t at = 1;
    auto next = [&](float& value) { return parseNumber(w[at++], value); };
    // The && chain runs left to right and stops at the first bad word, so the fields are filled in
    // the order text writes them. A failed pose is left half filled and must be dropped.
    bool ok = next(pose.root.x) && next(pose.root.y) && next(pose.root.z) && next(pose.pelvis.x) &&
              next(pose.pelvis.y) && next(pose.pelvis.z);
    for (Quaternion& q : pose.joints)
        ok = ok && next(q.x) && next(q.y) && next(q.z) && next(q.w);
    return ok;
}

// The lengths and pose count a playable animation of that mode must have.
bool playable(AnimationMode mode, std::int32_t forward, std::int32_t total, int poses) {
    // A forward length of 30 allows a total of 30 or 60. The doubling is done in 64 bits because a
    // damaged length could overflow 32.
    const bool lengths =
        forward >= 1 && (total == forward || total == 2 * static_cast<std::int64_t>(forward));
    switch (mode) {
        case AnimationMode::Static:
            // A static animation needs its single pose only; its lengths are not looked at.
            return poses == 1;
        case AnimationMode::Keyframed:
            return poses >= 2 && lengths;
        case AnimationMode::PerFrame:
            return poses == forward && lengths;
    }
    return false;
}

}  // namespace

std::string text(const KeyframeAnimation& animation) {
    std::string out(kMagic);
    out += "\nmode ";
    // The mode is stored as its number and read accepts 0 to 2, so renumbering AnimationMode would
    // change what existing snapshots mean.
    appendInt(out, static_cast<int>(animation.mode()));
    out += ' ';
    appendInt(out, animation.forwardFrames());
    out += ' ';
    appendInt(out, animation.totalFrames());
    out += animation.restApplied() ? " 1" : " 0";
    // Names the history limit has dropped cannot be written; the newest ones keep their order.
    const AnimationNames& names = animation.names();
    // The count is written ahead of the names, so the surviving entries are gathered first.
    std::vector<std::string_view> kept;
    for (int i = 0; i < names.count(); ++i) {
        if (const auto entry = names.entry(i))
            kept.push_back(*entry);
    }
    out += "\nnames ";
    appendInt(out, static_cast<std::int64_t>(kept.size()));
    for (const std::string_view name : kept) {
        out += '\n';
        appendEscaped(out, name);
    }
    auto list = [&](std::string_view keyword, std::span<const std::int32_t> values) {
        out += '\n';
        out += keyword;
        out += ' ';
        // An empty list still gets its line, such as "translated 0", since the reader expects both
        // lists.
        appendInt(out, static_cast<std::int64_t>(values.size()));
        for (const std::int32_t v : values) {
            out += ' ';
            appendInt(out, v);
        }
    };
    list("translated", animation.translatedParts());
    list("rotated", animation.rotatedParts());
    const PoseList& poses = animation.poses();
    out += "\nposes ";
    appendInt(out, poses.size());
    for (int i = 0; i < poses.size(); ++i) {
        const Pose& p = *poses.get(i);
        out += '\n';
        appendInt(out, p.time);
        for (const float v : {p.root.x, p.root.y, p.root.z, p.pelvis.x, p.pelvis.y, p.pelvis.z}) {
            out += ' ';
            appendFloat(out, v);
        }
        for (const Quaternion& q : p.joints) {
            for (const float v : {q.x, q.y, q.z, q.w}) {
                out += ' ';
                appendFloat(out, v);
            }
        }
    }
    out += '\n';
    return out;
}

Message write(const KeyframeAnimation& animation, const std::filesystem::path& file) {
    const std::string content = text(animation);
    SafeFile out;
    if (!out.open(file, "wb"))
        return kWriteFailed;
    // A short write is discarded, so commit is reached only with the complete text.
    if (std::fwrite(content.data(), 1, content.size(), out.file()) != content.size()) {
        out.discard();
        return kWriteFailed;
    }
    if (!out.commit())
        return kWriteFailed;
    return std::nullopt;
}

bool read(KeyframeAnimation& into, std::span<const unsigned char> bytes) {
    Lines lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string_view line;
    if (!lines.next(line) || line != kMagic || !lines.next(line))
        return false;
    const auto head = words(line);
    int mode = 0;
    std::int32_t forward = 0;
    std::int32_t total = 0;
    int rest = 0;
    // The five words are checked before any is indexed, and the mode's range before it is later
    // cast to the enum.
    if (head.size() != 5 || head[0] != "mode" || !parseNumber(head[1], mode) ||
        !parseNumber(head[2], forward) || !parseNumber(head[3], total) ||
        !parseNumber(head[4], rest) || mode < 0 || mode > 2 || (rest != 0 && rest != 1)) {
        return false;
    }

    // Everything is read into a fresh animation first, so a damaged snapshot changes nothing.
    // Names and poses are added as their lines arrive: a large count costs only what the text
    // really holds.
    KeyframeAnimation result;
    result.reset(0);
    int nameCount = 0;
    if (!readCount(lines, "names", nameCount))
        return false;
    std::string name;
    for (int i = 0; i < nameCount; ++i) {
        if (!lines.next(line) || !unescape(line, name))
            return false;
        result.names().addPath(name);
    }
    std::vector<int> translated;
    std::vector<int> rotated;
    if (!readList(lines, "translated", KeyframeAnimation::kMaxRecordedParts, translated) ||
        !readList(lines, "rotated", KeyframeAnimation::kMaxRecordedParts, rotated)) {
        return false;
    }
    int poseCount = 0;
    if (!readCount(lines, "poses", poseCount))
        return false;
    for (int i = 0; i < poseCount; ++i) {
        Pose pose;
        if (!lines.next(line) || !readPose(line, pose))
            return false;
        result.poses().append() = pose;
    }
    // Text after the last pose, even a blank line, is refused. By now poseCount lines have really
    // been read, so the count can be judged against the mode and lengths.
    if (!lines.atEnd() || !playable(static_cast<AnimationMode>(mode), forward, total, poseCount))
        return false;

    result.setMode(static_cast<AnimationMode>(mode));
    result.setForwardFrames(forward);
    result.setTotalFrames(total);
    result.setRestApplied(rest == 1);
    result.setTranslatedParts(translated);
    result.setRotatedParts(rotated);
    // The snapshot holds no skeleton, so it is taken from the target before the move replaces it.
    result.setSkeleton(into.skeleton());
    result.setSaved(false);
    // The only change to the caller's animation; every failure has returned before this.
    into = std::move(result);
    return true;
}

}  // namespace kinemor::AnimationSnapshot
