/*
 * Checks the rules behind the input dialogs without showing a window: value ranges, names, sorted
 * lists, joint masks and remembered list positions. The check functions return std::nullopt for
 * accepted input and otherwise a refusal with its text and caption. The ask functions repeat the
 * name prompt until a name passes or the user cancels; ScriptedPrompts feeds them queued answers
 * and records what was shown. RememberedSelections keeps its state from one open() to the next, so
 * the steps of its test depend on their order.
 */
#include "platform/DialogRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/ScriptedPrompts.h"

namespace kinemor::dialog {
namespace {

using testing::ScriptedPrompts;

TEST(DialogRange, ProposalAndRepairedMaximum) {
    struct Case {
        int minimum, maximum;
        ValueRange expected;
    };
    // The proposal is the midpoint rounded toward the minimum: 11 + 18 / 2 = 20, and 1..2 gives 1.
    // The full int range spans 4294967295, and half of that added to INT_MIN gives -1. For a
    // minimum of INT_MAX there is no minimum + 1, so the maximum stops at INT_MAX.
    const Case cases[] = {
        {11, 29, {11, 29, 20}},
        {8, 5, {8, 9, 8}},  // a maximum below the minimum becomes minimum + 1
        {1, 1, {1, 1, 1}},
        {1, 2, {1, 2, 1}},
        {-10, 10, {-10, 10, 0}},
        {INT_MIN, INT_MAX, {INT_MIN, INT_MAX, -1}},  // the span does not overflow
        {INT_MAX, 0, {INT_MAX, INT_MAX, INT_MAX}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.minimum) + ".." + std::to_string(c.maximum));
        EXPECT_EQ(proposeRange(c.minimum, c.maximum), c.expected);
    }
    EXPECT_EQ(rangeText(proposeRange(8, 5)), "Allowed values in range 8..9");
    EXPECT_EQ(rangeText(proposeRange(1, 99999)), "Allowed values in range 1..99999");
}

TEST(DialogRange, ValueCheckReadsTheLeadingNumber) {
    const ValueRange range = proposeRange(11, 29);
    const Refusal outside{"Outside allowed range", "Value error"};
    struct Case {
        const char* text;
        bool accepted;
    };
    // Reading stops at the first character that cannot continue the number, so 25x counts as 25;
    // leading blanks and zeros are accepted. Text without a number and a number too large for an
    // int get the same refusal as 10 and 30.
    const Case cases[] = {
        {"11", true},  {"29", true},   {"20", true},   {"10", false},
        {"30", false}, {"", false},    {"x", false},   {"25x", true},
        {" 12", true}, {"-20", false}, {"0012", true}, {"99999999999999999999", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto refusal = checkValue(c.text, range);
        EXPECT_EQ(!refusal, c.accepted);
        if (refusal) {
            EXPECT_EQ(*refusal, outside);
        }
    }
}

TEST(DialogRange, SequenceLength) {
    // Lengths 3 to 99999 pass. A refusal also carries the crossed limit as text: 3 for shorter
    // lengths and empty text, 99999 for longer ones.
    const LengthRefusal tooShort{{"Minimum allowed length = 3", "Length error"}, "3"};
    const LengthRefusal tooLong{{"Outside allowed range", "Value error"}, "99999"};
    struct Case {
        const char* text;
        std::optional<LengthRefusal> expected;
    };
    const Case cases[] = {
        {"2", tooShort},         {"", tooShort},      {"-5", tooShort},
        {"0", tooShort},         {"3", std::nullopt}, {"30", std::nullopt},
        {"99999", std::nullopt}, {"100000", tooLong}, {"2000000000", tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(checkLength(c.text), c.expected);
    }
}

TEST(DialogNames, NewPoseNames) {
    const std::vector<std::string> listed{"Default", "Wave", "\xC9t\xC9"};
    const Refusal missing{"No name supplied", "Add Pose to Library"};
    const Refusal taken{"Name not unique", "Add Pose to Library"};
    const Refusal tooLong{"Name too long", "Add Pose to Library"};
    struct Case {
        std::string name;
        std::optional<Refusal> expected;
    };
    // The zero byte needs the explicit length 3, since the literal alone would end after its first
    // letter. Spaces take part in the comparison, so Wave with a trailing space is a new name. 200
    // spaces and a letter are not blank, hence too long and not missing.
    const Case cases[] = {
        {"", missing},
        {"   ", missing},
        {"arm\tup", missing},  // a pasted tab would break the saved library
        {std::string("a\0b", 3), missing},
        {"default", taken},
        {"WAVE", taken},
        {"\xE9t\xE9", taken},  // Latin-1 letters fold too
        {"Wave ", std::nullopt},
        {" sit", std::nullopt},
        {"Waves", std::nullopt},
        // The library's name table keeps 126 characters; a longer name would be "too long".
        {std::string(126, 'x'), std::nullopt},
        {std::string(127, 'x'), tooLong},
        {std::string(200, ' ') + "a", tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkNewPoseName(c.name, listed), c.expected);
    }
}

TEST(DialogNames, NewSubsetNamesCompareExactly) {
    const std::vector<std::string> listed{"All", "Arms"};
    const Refusal missing{"No name provided", "Subset definition error"};
    const Refusal taken{"Name is not unique", "Subset definition error"};
    EXPECT_EQ(checkNewSubsetName("", listed), missing);
    EXPECT_EQ(checkNewSubsetName("  ", listed), missing);
    EXPECT_EQ(checkNewSubsetName("le\ngs", listed), missing);
    EXPECT_EQ(checkNewSubsetName("Arms", listed), taken);
    // Pose names fold case but subset names do not, so arms may stand beside Arms.
    EXPECT_EQ(checkNewSubsetName("arms", listed), std::nullopt);
    EXPECT_EQ(checkNewSubsetName("Legs", listed), std::nullopt);
}

TEST(DialogNames, SortedListsIgnoreCaseAndKeepEqualNamesInOrder) {
    std::vector<std::string> names{"wave", "Default", "arms", "Wave", "Bow"};
    sortNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"arms", "Bow", "Default", "wave", "Wave"}));
    EXPECT_EQ(sortedInsertPosition(names, "apple"), 0);
    // An equal name is inserted after the one already listed: bow goes behind Bow at index 1,
    // hence 2. The list must already be sorted.
    EXPECT_EQ(sortedInsertPosition(names, "bow"), 2);
    EXPECT_EQ(sortedInsertPosition(names, "Sit"), 3);
    EXPECT_EQ(sortedInsertPosition(names, "zz"), 5);
    EXPECT_EQ(sortedInsertPosition({}, "x"), 0);
}

TEST(DialogSubsets, MaskOfTheSelectedJointEntries) {
    // Nothing selected and a first argument of 0 give an empty mask, which askNewSubset takes as
    // no joint selected.
    EXPECT_EQ(subsetMask(0, {}), "");
    // The first argument fills character 0 and entries 0 to 2 fill characters 1 to 3, so four ones
    // lead the 32 characters.
    EXPECT_EQ(subsetMask(1, {0, 1, 2}), "1111" + std::string(28, '0'));
    // Entry k is character k + 1; entries past the 31st are not recorded.
    EXPECT_EQ(subsetMask(0, {30, 31, 40}), std::string(31, '0') + "1");
    // The selection is not empty, so the mask keeps its full length although entry 31 has no
    // character in it.
    EXPECT_EQ(subsetMask(0, {31}), std::string(32, '0'));

    // Two translate entries precede the joints, so SPINE, the third bone, is entry 4 and would set
    // mask character 5.
    const auto entries = jointEntries({"ROOT", "PELVIS", "SPINE"});
    EXPECT_EQ(entries, (std::vector<std::string>{"root   - translate", "pelvis - translate", "ROOT",
                                                 "PELVIS", "SPINE"}));
}

TEST(DialogAskName, RefusedNamesAreReportedUntilOneIsAccepted) {
    ScriptedPrompts prompts;
    prompts.inputNameAnswers = {"", "default", " ", "Bow"};
    const auto name = askNewPoseName(prompts, {"Default", "Wave"});
    EXPECT_EQ(name, "Bow");
    EXPECT_EQ(prompts.inputNameShown, 4);
    using Shown = ScriptedPrompts::Shown;
    EXPECT_EQ(prompts.messages(),
              (std::vector<Shown>{
                  {"No name supplied", "Add Pose to Library", PromptIcon::Warning, false},
                  {"Name not unique", "Add Pose to Library", PromptIcon::Warning, false},
                  {"No name supplied", "Add Pose to Library", PromptIcon::Warning, false}}));

    // An answer of std::nullopt is a cancelled prompt: the refused Wave is reported, the cancel is
    // not.
    ScriptedPrompts cancelled;
    cancelled.inputNameAnswers = {"Wave", std::nullopt};
    EXPECT_EQ(askNewPoseName(cancelled, {"Wave"}), std::nullopt);
    EXPECT_EQ(cancelled.messages().size(), 1u);
}

TEST(DialogAskSubset, NameCheckedUntilAcceptedOrCancelled) {
    const std::string mask = "0" + std::string(31, '1');
    const SelectSubsetRequest request{0, {"root   - translate"}};
    const std::vector<std::string> listed{"All"};

    struct Case {
        const char* label;
        std::optional<SubsetDefinition> chosen;
        std::deque<std::optional<std::string>> names;
        std::optional<SubsetDefinition> expected;
        std::vector<std::string> messages;
    };
    // An empty mask ends the dialog without a message. In the renamed case All is taken and the
    // empty answer is missing, so two messages come before Top passes with the mask unchanged.
    const Case cases[] = {
        {"cancelled", std::nullopt, {}, std::nullopt, {}},
        {"no joint selected", SubsetDefinition{"Legs", ""}, {}, std::nullopt, {}},
        {"accepted", SubsetDefinition{"Legs", mask}, {}, SubsetDefinition{"Legs", mask}, {}},
        {"renamed",
         SubsetDefinition{"All", mask},
         {"", "Top"},
         SubsetDefinition{"Top", mask},
         {"Name is not unique", "No name provided"}},
        {"rename cancelled",
         SubsetDefinition{"", mask},
         {std::nullopt},
         std::nullopt,
         {"No name provided"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedPrompts prompts;
        prompts.selectSubsetAnswers = {c.chosen};
        prompts.inputNameAnswers = c.names;
        EXPECT_EQ(askNewSubset(prompts, request, listed), c.expected);
        std::vector<std::string> texts;
        for (const auto& m : prompts.messages()) {
            EXPECT_EQ(m.caption, "Subset definition error");
            texts.push_back(m.text);
        }
        EXPECT_EQ(texts, c.messages);
        // The joint selection is shown once; replacement names come from the name prompt, so the
        // joints need not be chosen again.
        ASSERT_EQ(prompts.selectSubsetRequests.size(), 1u);
        EXPECT_EQ(prompts.selectSubsetRequests[0].jointNames, request.jointNames);
    }
}

TEST(DialogRemembered, SlotsPerBaseLimitedToTheList) {
    RememberedSelections table;
    table.open(RememberedSelections::kAdultPoseBase);
    EXPECT_EQ(table.indexFor(1, 5), 0);
    // Slots count from the base of the opened list, entries from the start of the table. The adult
    // base is 0, so slot 1 is entry 1.
    table.store(1, 3);
    table.store(2, 1);
    EXPECT_EQ(table.entry(1), 3);
    EXPECT_EQ(table.entry(2), 1);

    // The child pose library lists keep their own entries (3 and 4).
    table.open(RememberedSelections::kChildPoseBase);
    // Opening records the base in entry 0. The child base is 2, so its slots 1 and 2 are entries 3
    // and 4 and leave the adult values alone.
    EXPECT_EQ(table.entry(0), 2);
    EXPECT_EQ(table.indexFor(1, 5), 0);
    table.store(1, 4);
    table.store(2, 2);
    EXPECT_EQ(table.entry(3), 4);
    EXPECT_EQ(table.entry(4), 2);

    // "Add Mesh" shares the adult entries; opening again does not reset them.
    table.open(RememberedSelections::kChangePropBase);
    EXPECT_EQ(table.indexFor(1, 5), 3);
    EXPECT_EQ(table.indexFor(2, 5), 1);

    struct Case {
        int stored, count, expected;
    };
    // The stored index is limited to count - 1 and to no less than 0: 3 in a list of 2 gives 1,
    // and 3 in an empty list gives 0, not -1.
    const Case cases[] = {{3, 2, 1}, {3, 0, 0}, {-1, 4, 0}, {-7, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases) {
        table.store(1, c.stored);
        EXPECT_EQ(table.indexFor(1, c.count), c.expected) << c.stored << " in " << c.count;
    }
    // Slots outside the table are ignored.
    table.store(40, 9);
    EXPECT_EQ(table.indexFor(40, 3), 0);
    EXPECT_EQ(table.entry(23), 0);
}

}  // namespace
}  // namespace kinemor::dialog
