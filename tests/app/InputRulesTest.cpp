/*
 * Checks the rules that decide what a typed character does to a field: each takes the character,
 * the text and the caret, and answers with the character to apply or 0 to swallow it. Tables try
 * the resistor and voltage rules on single keys, while Field feeds a rule's answers back into a
 * text so that whole sequences can be followed. QuitSequence keeps state from key to key, so the
 * order of its calls matters. VoutKeyRule is handed such a sequence along with a mode flag, and
 * reports both the key to apply and whether the quit word was completed.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InputRules.h"

namespace {

// Types each character at the caret, as a user would, keeping the field's text and caret.
struct Field {
    std::string text;
    // Must stay below text: members are initialised in the order of declaration, and this one
    // reads text's length to start at its end.
    std::size_t caret = text.size();

    template <typename Rule>
    void type(const std::u32string& keys, Rule rule) {
        for (char32_t c : keys) {
            // The rule's answer is applied, not the typed character; that is how a typed k becomes
            // K in the text.
            const char32_t result = rule(c, text, caret);
            if (result == 0) continue;
            if (result == Backspace) {
                // Erases the character before the caret, so in "4.7K" with the caret at 4 index 3
                // goes; at the start of the text nothing happens.
                if (caret > 0) text.erase(--caret, 1);
            } else {
                text.insert(caret++, 1, static_cast<char>(result));
            }
        }
    }
};

struct RuleCase {
    const char* text;
    // Only the start of a selection is given to the rules, so they cannot tell a selection from a
    // bare caret.
    std::size_t selStart;
    char32_t typed;
    char32_t expected;  // 0: swallowed
};

class ResistorRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ResistorRule, admits_only_what_a_resistance_can_hold) {
    const auto& c = GetParam();
    EXPECT_EQ(ResistorKeyRule(c.typed, c.text, c.selStart), c.expected)
        << "text '" << c.text << "' at " << c.selStart << " typing " << static_cast<int>(c.typed);
}

// The caret decides as much as the text. In "4.7K" a 5 is refused at 4, behind the K, but taken at
// 3, which makes "4.75K". A point at 1 in "47K" makes "4.7K", while a K is taken only at the end
// of a text that has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResistorRule,
    ::testing::Values(
        RuleCase{"", 0, U'4', U'4'}, RuleCase{"4", 1, U'.', U'.'}, RuleCase{"4.7", 3, U'k', U'K'},
        RuleCase{"4.7", 3, U'K', U'K'}, RuleCase{"4.7K", 4, U'5', 0},
        RuleCase{"4.7K", 4, Backspace, Backspace}, RuleCase{"4.7K", 3, U'5', U'5'},
        RuleCase{"4.7K", 3, U'K', 0}, RuleCase{"4.7K", 3, U'.', 0}, RuleCase{"47K", 1, U'.', U'.'},
        RuleCase{"", 0, U'.', 0}, RuleCase{"1.5", 3, U'.', 0}, RuleCase{"", 0, U'K', 0},
        RuleCase{"47", 1, U'K', 0}, RuleCase{"47", 0, U'k', 0},
        // a whole selection starts at 0: a point or a K is refused, a digit is not
        RuleCase{"123", 0, U'.', 0}, RuleCase{"123", 0, U'K', 0}, RuleCase{"123", 0, U'9', U'9'},
        RuleCase{"12", 2, U'a', 0}, RuleCase{"12", 2, U'-', 0}, RuleCase{"12", 2, U' ', 0},
        RuleCase{"12", 2, 0x16, 0}, RuleCase{"12", 2, 0x4E2D, 0}, RuleCase{"12", 2, U'\r', 0}));

class VoltageRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(VoltageRule, admits_digits_and_one_point_never_first) {
    const auto& c = GetParam();
    EXPECT_EQ(VoltageKeyRule(c.typed, c.text, c.selStart), c.expected)
        << "text '" << c.text << "' at " << c.selStart << " typing " << static_cast<int>(c.typed);
}

// "08" holds no point yet, but one at 0 would come first and is refused. 0xFF10 lies beyond ASCII
// and is swallowed as well.
INSTANTIATE_TEST_SUITE_P(Cases, VoltageRule,
                         ::testing::Values(RuleCase{"", 0, U'0', U'0'},
                                           RuleCase{"0", 1, U'.', U'.'},
                                           RuleCase{"0.8", 3, U'.', 0}, RuleCase{"", 0, U'.', 0},
                                           RuleCase{"08", 0, U'.', 0},
                                           RuleCase{"0.8", 3, Backspace, Backspace},
                                           RuleCase{"1", 1, U'K', 0}, RuleCase{"1", 1, U'k', 0},
                                           RuleCase{"1", 1, U'e', 0}, RuleCase{"1", 1, 0x03, 0},
                                           RuleCase{"1", 1, 0xFF10, 0}));

// The one field carries on through all four steps: the 5 is swallowed behind the K, the backspace
// removes the K, and of "..K" both points are refused because "4.7" has one, leaving the K to be
// appended.
TEST(ResistorRule, typing_from_empty_builds_a_kilo_ohm_value) {
    Field f;
    f.type(U"4.7k", ResistorKeyRule);
    EXPECT_EQ(f.text, "4.7K");
    f.type(U"5", ResistorKeyRule);
    EXPECT_EQ(f.text, "4.7K");
    f.type(U"\b", ResistorKeyRule);
    EXPECT_EQ(f.text, "4.7");
    f.type(U"..K", ResistorKeyRule);
    EXPECT_EQ(f.text, "4.7K");
}

TEST(QuitSequenceTest, completes_only_on_q_u_i_t_in_a_row) {
    struct Case {
        std::u32string keys;
        bool quits;
    };
    const Case cases[] = {
        {U"quit", true},    {U"QUIT", true},        {U"quxquit", true}, {U"qqquit", true},
        {U"qu\bit", false}, {U"qu1it", false},      {U"qui", false},    {U"uit", false},
        {U"qu.it", false},  {U"qu\x4E2Dit", false},
    };
    QuitSequence steps;
    // A q in the middle of the word starts it again at "q" instead of clearing it, an x clears it,
    // and a u with no q before it leaves it empty. Upper and lower case count alike.
    const std::pair<char32_t, std::string_view> walk[] = {{U'Q', "q"},  {U'u', "qu"},  {U'q', "q"},
                                                          {U'U', "qu"}, {U'I', "qui"}, {U'x', ""},
                                                          {U'u', ""}};
    for (const auto& [key, state] : walk) {
        steps.Advance(key);
        EXPECT_EQ(steps.State(), state);
    }

    for (const auto& c : cases) {
        QuitSequence sequence;
        bool quit = false;
        // Advance stands left of the || so that it sees each key even after the word is complete.
        for (char32_t k : c.keys) quit = sequence.Advance(k) || quit;
        EXPECT_EQ(quit, c.quits);
    }
}

// The fourth argument is true for reverse mode. Forward mode refuses even Backspace, so the field
// cannot be changed by key there.
TEST(VoutRule, forward_mode_refuses_everything_reverse_mode_takes_voltages) {
    QuitSequence sequence;
    EXPECT_EQ(VoutKeyRule(U'5', "", 0, false, sequence).key, 0u);
    EXPECT_EQ(VoutKeyRule(Backspace, "5", 1, false, sequence).key, 0u);
    EXPECT_EQ(VoutKeyRule(U'5', "", 0, true, sequence).key, U'5');
    EXPECT_EQ(VoutKeyRule(U'.', "5", 1, true, sequence).key, U'.');
    EXPECT_EQ(VoutKeyRule(U'.', "5.", 2, true, sequence).key, 0u);
    EXPECT_EQ(VoutKeyRule(Backspace, "5", 1, true, sequence).key, Backspace);

    // The quit word counts in both modes, and its letters never reach the field.
    for (bool reverse : {false, true}) {
        // A new sequence for each mode keeps the progress of one from counting in the other.
        QuitSequence s;
        VoutKeyResult r{};
        for (char32_t k : std::u32string(U"quit")) {
            r = VoutKeyRule(k, "", 0, reverse, s);
            EXPECT_EQ(r.key, 0u);
        }
        // r holds the answer to the last key, so it is the final t that must report the word.
        EXPECT_TRUE(r.quit);
    }
}

}  // namespace
