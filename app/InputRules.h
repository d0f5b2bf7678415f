#pragma once
// What each of the main window's fields lets a typed character do. Each rule gets the character
// about to be inserted, the field's whole text before it goes in and the selection start, and
// returns the character to insert: the same one, a replacement, or 0 to swallow it.

#include <cstddef>
#include <string_view>

inline constexpr char32_t Backspace = 8;

// R1 and R2: digits, one point (never first) and one final K; a k is stored as K.
char32_t ResistorKeyRule(char32_t c, std::string_view text, std::size_t selStart);

// Vsense fields, and the Vout fields while they are inputs: digits and one point, never first.
char32_t VoltageKeyRule(char32_t c, std::string_view text, std::size_t selStart);

// The typed word q-u-i-t in one Vout field ends the program. One per field.
class QuitSequence {
public:
    // Advances with the typed character; true when it completed the word.
    bool Advance(char32_t c);
    // "", "q", "qu" or "qui": how much of the word has been typed.
    std::string_view State() const { return std::string_view("quit").substr(0, matched_); }

private:
    std::size_t matched_ = 0;
};

struct VoutKeyResult {
    char32_t key;
    bool quit;
};

// Vout fields: the quit word first, then the voltage rule in the reverse mode; in the forward
// mode they show results and take no typing at all.
VoutKeyResult VoutKeyRule(char32_t c, std::string_view text, std::size_t selStart, bool reverseMode,
                          QuitSequence& sequence);
