#pragma once
// The order pairs are listed in, shared by the design listing and the acceptance listing so that
// the same request lists its pairs the same way in both. A row is anything with the indices i1
// and i2 into the ascending values, errorPct, margin and currentDistance.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/DesignRequest.h"
#include "design/OptionError.h"

namespace rezmora::design {

template <typename Row>
double AbsError(const Row& row) {
    return std::fabs(row.errorPct);
}

// The parts of a row and the values it adds to the board, for the orders that rank by them;
// rows that know neither (every pair of single values off any board) count as two parts and
// no new value, so that those orders fall back to the margin.
template <typename Row>
int PartsOf(const Row& row) {
    if constexpr (requires { row.parts; }) {
        return row.parts;
    } else {
        return 2;
    }
}
template <typename Row>
int NewValuesOf(const Row& row) {
    if constexpr (requires { row.newValues; }) {
        return row.newValues;
    } else {
        return 0;
    }
}

// Index order is value order, and no two pairs share both indices: the last key of every order.
template <typename Row>
bool TableOrder(const Row& a, const Row& b) {
    return a.i1 != b.i1 ? a.i1 < b.i1 : a.i2 < b.i2;
}

// Whether the requested key and the keys after it, short of the table order, rank a before b;
// Ahead(sort, a, b) || Ahead(sort, b, a) || (a ties b until the table order).
template <typename Row>
bool RankedAhead(SortOrder sort, const Row& a, const Row& b) {
    switch (sort) {
        case SortOrder::Table: return false;
        case SortOrder::New:
            if (NewValuesOf(a) != NewValuesOf(b)) return NewValuesOf(a) < NewValuesOf(b);
            [[fallthrough]];
        case SortOrder::Parts:
            if (PartsOf(a) != PartsOf(b)) return PartsOf(a) < PartsOf(b);
            [[fallthrough]];
        case SortOrder::Margin:
            if (a.margin != b.margin) return a.margin > b.margin;
            return AbsError(a) < AbsError(b);
        case SortOrder::Error:
            if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
            return a.margin > b.margin;
        case SortOrder::Current:
            if (a.currentDistance != b.currentDistance) {
                return a.currentDistance < b.currentDistance;
            }
            return AbsError(a) < AbsError(b);
    }
    return false;
}

// The requested key, the next key on a tie, and at last the table order.
template <typename Row>
bool ListedBefore(SortOrder sort, const Row& a, const Row& b) {
    switch (sort) {
        case SortOrder::Table: break;
        case SortOrder::New:
        case SortOrder::Parts:
            if (RankedAhead(sort, a, b)) return true;
            if (RankedAhead(sort, b, a)) return false;
            break;
        case SortOrder::Error:
            if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
            if (a.margin != b.margin) return a.margin > b.margin;
            break;
        case SortOrder::Margin:
            if (a.margin != b.margin) return a.margin > b.margin;
            if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
            break;
        case SortOrder::Current:
            if (a.currentDistance != b.currentDistance) {
                return a.currentDistance < b.currentDistance;
            }
            if (AbsError(a) != AbsError(b)) return AbsError(a) < AbsError(b);
            break;
    }
    return TableOrder(a, b);
}

// The listing's order as a functor a keeper can hold.
template <typename Row>
class ListedOrder {
public:
    explicit ListedOrder(SortOrder sort) : sort_(sort) {}
    bool operator()(const Row& a, const Row& b) const { return ListedBefore(sort_, a, b); }

private:
    SortOrder sort_;
};

// Keeps the first `limit` rows of a total order as they arrive. With a limit the kept ones form
// a heap with the last kept on top, so that memory follows the rows kept rather than the rows
// seen; without one they are sorted once at the end. Either way no more than rowLimit rows are
// held: one more is refused, naming --top, whatever the limit, so that every listing follows
// the same rule.
template <typename Row, typename Order>
class BestKeeper {
public:
    BestKeeper(Order order, std::optional<std::size_t> limit, std::size_t rowLimit,
               std::size_t expected)
        : order_(order), limit_(limit), rowLimit_(rowLimit) {
        // Room for a few rows up front: untouched room costs nothing, and the list need not be
        // copied as it grows.
        rows_.reserve(std::min({expected, rowLimit, limit.value_or(expected)}));
    }

    void Add(const Row& row) {
        ++seen_;
        if (!limit_ || rows_.size() < *limit_) {
            if (rows_.size() == rowLimit_) {
                throw DesignOptionError(
                    "--top",
                    "more than " + std::to_string(rowLimit_) +
                        " pairs fit; narrow --window or --range, or keep the best with --top",
                    {.problem = OptionProblem::TooMany, .number = static_cast<double>(rowLimit_)});
            }
            rows_.push_back(row);
            if (limit_) std::push_heap(rows_.begin(), rows_.end(), order_);
        } else if (order_(row, rows_.front())) {
            std::pop_heap(rows_.begin(), rows_.end(), order_);
            rows_.back() = row;
            std::push_heap(rows_.begin(), rows_.end(), order_);
        }
    }

    std::size_t Seen() const { return seen_; }

    // Counts rows that were seen without being offered, because the caller knows they would not
    // be kept.
    void CountUnoffered(std::size_t count) { seen_ += count; }

    // The last row kept once as many are kept as the limit allows, which a row must come before
    // to be kept; nullptr until then, and always without a limit.
    const Row* LastKept() const {
        return limit_ && !rows_.empty() && rows_.size() == *limit_ ? &rows_.front() : nullptr;
    }

    // The kept rows in order; the keeper is spent.
    std::vector<Row> Take() {
        if (limit_) {
            std::sort_heap(rows_.begin(), rows_.end(), order_);
        } else if (!std::is_sorted(rows_.begin(), rows_.end(), order_)) {
            std::sort(rows_.begin(), rows_.end(), order_);
        }
        return std::move(rows_);
    }

private:
    Order order_;
    std::optional<std::size_t> limit_;
    std::size_t rowLimit_;
    std::size_t seen_ = 0;
    std::vector<Row> rows_;
};

}  // namespace rezmora::design
