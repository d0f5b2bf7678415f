#include "design/TomlNesting.h"

#include <vector>

namespace rezmora::design {

namespace {

// Follows the text as TOML nests it, without parsing a value: a depth is the number of tables
// and arrays around a point (the document itself 0), so that [a.b] opens a table at 2, its
// key c.d = [ ] an array at 4, and [[rail]] a rail's table at 2.
class NestingScan {
public:
    NestingScan(std::string_view text, std::size_t maxDepth) : text_(text), max_(maxDepth) {}

    std::optional<std::size_t> Run() {
        for (i_ = 0; i_ < text_.size(); ++i_) {
            const char c = text_[i_];
            if (c == '\n') {
                ++line_;
                // A line end ends a key and its value, unless an array or inline table is open.
                if (open_.empty()) StartStatement();
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r') continue;
            if (c == '#') {
                SkipComment();
                continue;
            }
            if (c == '"' || c == '\'') {
                SkipString(c);
                // A quoted key is a part of the key like a bare one.
                if (!header_ && keyNext_ && !inKey_) StartKey();
                continue;
            }
            if (header_ ? InHeader(c) : keyNext_ ? InKey(c) : InValue(c)) return line_;
        }
        return std::nullopt;
    }

private:
    struct Frame {
        char close;         // ']' or '}'
        std::size_t depth;  // the container's own
    };

    char Next() const { return i_ + 1 < text_.size() ? text_[i_ + 1] : '\0'; }

    // The depth the keys at this point are counted from.
    std::size_t Base() const { return open_.empty() ? tableDepth_ : open_.back().depth; }

    void StartStatement() {
        keyNext_ = true;
        inKey_ = false;
        header_ = false;
    }

    void StartKey() {
        inKey_ = true;
        parts_ = 1;
    }

    void SkipComment() {
        while (i_ + 1 < text_.size() && text_[i_ + 1] != '\n') ++i_;
    }

    // Leaves i_ on the string's last character; its line ends count. A basic string's escapes
    // are skipped whole, so that \" ends nothing.
    void SkipString(char quote) {
        const bool multiline = Next() == quote && i_ + 2 < text_.size() && text_[i_ + 2] == quote;
        std::size_t p = i_ + (multiline ? 3 : 1);
        for (; p < text_.size(); ++p) {
            const char c = text_[p];
            if (c == '\\' && quote == '"') {
                if (p + 1 < text_.size() && text_[p + 1] == '\n') {
                    if (!multiline) break;
                    ++line_;
                }
                ++p;
                continue;
            }
            if (c == '\n') {
                // An unclosed one-line string ends at its line: the parser names it.
                if (!multiline) break;
                ++line_;
                continue;
            }
            if (c != quote) continue;
            if (!multiline) {
                i_ = p;
                return;
            }
            std::size_t quotes = 0;
            while (p + quotes < text_.size() && text_[p + quotes] == quote) ++quotes;
            if (quotes >= 3) {
                // Up to two quotes before the closing three belong to the string.
                i_ = p + (quotes > 5 ? 5 : quotes) - 1;
                return;
            }
            p += quotes - 1;
        }
        i_ = p - 1;
    }

    // A header's key: each dot one table deeper, [[...]] one more for the array.
    bool InHeader(char c) {
        if (c == '.') return ++parts_ + arrayHeader_ > max_;
        if (c == ']') {
            tableDepth_ = parts_ + arrayHeader_;
            header_ = false;
            keyNext_ = false;
            if (arrayHeader_ && Next() == ']') ++i_;
        }
        return false;
    }

    bool InKey(char c) {
        if (!inKey_) {
            if (c == '[' && open_.empty()) {
                header_ = true;
                arrayHeader_ = Next() == '[';
                if (arrayHeader_) ++i_;
                parts_ = 1;
                return false;
            }
            if (c == '}' || c == ',') return Close(c);
            StartKey();
        }
        if (c == '.') return Base() + ++parts_ > max_;
        if (c == '=') {
            valueDepth_ = Base() + parts_;
            keyNext_ = false;
            inKey_ = false;
            return valueDepth_ > max_;
        }
        return false;
    }

    bool InValue(char c) {
        if (c == '[' || c == '{') {
            if (valueDepth_ > max_) return true;
            open_.push_back({c == '[' ? ']' : '}', valueDepth_});
            if (c == '[') {
                valueDepth_ = open_.back().depth + 1;
            } else {
                keyNext_ = true;
                inKey_ = false;
            }
            return false;
        }
        if (c == ']' || c == '}' || c == ',') return Close(c);
        return false;
    }

    // A container's end, or the comma before its next element or key. What does not match is
    // left to the parser.
    bool Close(char c) {
        if (open_.empty()) return false;
        if (c == ',') {
            if (open_.back().close == '}') {
                keyNext_ = true;
                inKey_ = false;
            } else {
                valueDepth_ = open_.back().depth + 1;
            }
            return false;
        }
        if (open_.back().close != c) return false;
        open_.pop_back();
        // Back in the value of the container around, or of the key that opened it.
        keyNext_ = false;
        inKey_ = false;
        if (!open_.empty() && open_.back().close == ']') valueDepth_ = open_.back().depth + 1;
        return false;
    }

    std::string_view text_;
    std::size_t max_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::vector<Frame> open_;     // the arrays and inline tables open in a value
    std::size_t tableDepth_ = 0;  // the table the last header opened
    bool keyNext_ = true;         // a key (or, outside any value, a header) may come next
    bool inKey_ = false;
    bool header_ = false;
    bool arrayHeader_ = false;
    std::size_t parts_ = 0;       // of the key being read
    std::size_t valueDepth_ = 0;  // of a container opened at this point
};

}  // namespace

std::optional<TomlTooDeep> FindTomlTooDeep(std::string_view text, std::size_t maxDepth) {
    const std::optional<std::size_t> line = NestingScan(text, maxDepth).Run();
    if (!line) return std::nullopt;
    return TomlTooDeep{*line, "nests tables, arrays or dotted keys more than " +
                                  std::to_string(maxDepth) + " levels deep"};
}

}  // namespace rezmora::design
