/*
 * Decides, one typed character at a time, what a field accepts, judging by its text before the
 * insertion and the selection start. The field rules keep no state; the quit word does, in a
 * QuitSequence owned by the caller.
 */
#include "app/InputRules.h"

#include "core/ValueText.h"

namespace {

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsK(char32_t c) { return c == U'k' || c == U'K'; }

char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

}  // namespace

char32_t ResistorKeyRule(char32_t c, std::string_view text, std::size_t selStart) {
    if (c == U'.') {
        if (selStart == 0 || rezmora::HasPoint(text)) c = 0;
    } else if (!IsDigit(c) && c != Backspace && !IsK(c)) {
        c = 0;
    }

    // A character already set to 0 stays 0 through this step, since 0 is neither a K nor
    // Backspace.
    const rezmora::KSuffix k = rezmora::KSuffixState(text);
    if (k.hasK) {
        if (selStart < k.length) {
            if (IsK(c)) c = 0;  // no second K
        } else if (c != Backspace) {
            c = 0;  // after the final K only backspace acts
        }
    } else if (IsK(c)) {
        // A K goes only at the end, after at least one character.
        c = (selStart < text.size() || selStart == 0) ? 0 : U'K';
    }
    return c;
}

char32_t VoltageKeyRule(char32_t c, std::string_view text, std::size_t selStart) {
    if (c == U'.') return selStart != 0 && !rezmora::HasPoint(text) ? c : 0;
    return IsDigit(c) || c == Backspace ? c : 0;
}

bool QuitSequence::Advance(char32_t c) {
    static constexpr std::string_view Word = "quit";
    const char32_t lower = Lower(c);
    if (lower == U'q') {
        matched_ = 1;  // a q always starts the word afresh
        return false;
    }
    // Here matched_ is 1 to 3, so the index stays inside the word. "ququit" still completes,
    // because its second q restarts the count at 1.
    if (matched_ > 0 && lower == static_cast<char32_t>(Word[matched_])) {
        if (++matched_ < Word.size()) return false;
        matched_ = 0;
        return true;
    }
    matched_ = 0;
    return false;
}

VoutKeyResult VoutKeyRule(char32_t c, std::string_view text, std::size_t selStart, bool reverseMode,
                          QuitSequence& sequence) {
    // Advanced in both modes, before the voltage rule swallows the letters.
    const bool quit = sequence.Advance(c);
    return {reverseMode ? VoltageKeyRule(c, text, selStart) : 0, quit};
}
