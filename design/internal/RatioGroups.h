#pragma once
// One row per ratio: which pairs are one design at different decades, and a keeper that holds
// the first row of each such group in a listing's order. Internal to the engine.
//
// Two pairs have the same ratio when R1 and R2 have the same decimal digits in both and the
// same distance in decades between them: 3.57k/1.15k, 35.7k/11.5k and 357k/115k. The digits are
// each value's shortest decimal form, the one that reads back as the same double. Every value
// the engine draws from is the double nearest a decimal text (a series value, a stock list's
// line), so that form gives back those very digits at any decade, where a quotient R1/R2 may
// differ in its last bit from one decade to the next, and a quotient rounded to fewer digits
// may round two sides of a tie apart. Two pairs whose quotients are equal but whose digits
// differ (1k/2k and 1.5k/3k, 4.7k/1k and 9.4k/2k) are different designs and stay apart.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "design/Candidates.h"
#include "design/OptionError.h"
#include "design/internal/ListingOrder.h"
#include "design/internal/PairModel.h"

namespace rezmora::design {

class RatioKeys {
public:
    explicit RatioKeys(const std::vector<Candidate>& values);

    // Equal for two pairs exactly when they have the same ratio.
    std::uint64_t Key(std::size_t i1, std::size_t i2) const;

    // Every other pair of the values with the ratio of (i1, i2), as (R1, R2) indices by
    // ascending R1.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Siblings(std::size_t i1,
                                                                  std::size_t i2) const;

private:
    std::vector<std::uint32_t> digits_;   // per value: which of the distinct digit strings
    std::vector<std::int32_t> exponent_;  // per value: its decimal exponent
    std::unordered_map<std::uint64_t, std::uint32_t> byForm_;  // (digits, exponent) to value
    std::int32_t lowest_ = 0;
    std::int32_t highest_ = 0;
};

// The keys a listing groups its rows by: only for one row per ratio.
inline std::optional<RatioKeys> KeysFor(const DesignRequest& request,
                                        const std::vector<Candidate>& values) {
    if (!request.distinctRatios) return std::nullopt;
    return RatioKeys(values);
}

// Keeps, of the rows added in any order, the first of each ratio by `order`, with the R1 index
// of every other row of that ratio. A row is anything with the indices i1 and i2. Holds one
// entry per ratio seen, which a listing of many decades has several times fewer than rows, and
// refuses more than rowLimit of them as the listing's keeper refuses rows.
template <typename Row, typename Order>
class RatioKeeper {
public:
    struct Kept {
        Row row;
        std::vector<std::uint32_t> others;  // R1 indices, ascending
    };

    RatioKeeper(const RatioKeys& keys, Order order, std::optional<std::size_t> limit,
                std::size_t rowLimit)
        : keys_(keys), order_(order), limit_(limit), rowLimit_(rowLimit) {}

    void Add(const Row& row) {
        ++seen_;
        const auto [it, added] = groups_.try_emplace(keys_.Key(row.i1, row.i2), Kept{row, {}});
        if (added) {
            if (groups_.size() > rowLimit_) {
                throw DesignOptionError(
                    "--distinct-ratios",
                    "more than " + std::to_string(rowLimit_) +
                        " ratios fit; narrow --window or --range",
                    {.problem = OptionProblem::TooMany, .number = static_cast<double>(rowLimit_)});
            }
            return;
        }
        Kept& group = it->second;
        if (order_(row, group.row)) {
            group.others.push_back(group.row.i1);
            group.row = row;
        } else {
            group.others.push_back(row.i1);
        }
    }

    std::size_t Seen() const { return seen_; }
    std::size_t Ratios() const { return groups_.size(); }

    // The first row of each ratio in order, the first `limit` of them; the keeper is spent.
    std::vector<Kept> Take() {
        std::vector<Kept> kept;
        kept.reserve(groups_.size());
        for (auto& [key, group] : groups_) kept.push_back(std::move(group));
        groups_.clear();
        const auto before = [this](const Kept& a, const Kept& b) { return order_(a.row, b.row); };
        if (limit_ && *limit_ < kept.size()) {
            std::partial_sort(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(*limit_),
                              kept.end(), before);
            kept.resize(*limit_);
        } else {
            std::sort(kept.begin(), kept.end(), before);
        }
        for (Kept& k : kept) std::sort(k.others.begin(), k.others.end());
        return kept;
    }

private:
    const RatioKeys& keys_;
    Order order_;
    std::optional<std::size_t> limit_;
    std::size_t rowLimit_;
    std::size_t seen_ = 0;
    std::unordered_map<std::uint64_t, Kept> groups_;
};

// A listing's keeper: every row (BestKeeper), or with ratio keys one row per ratio.
template <typename Row, typename Order>
class ListingKeeper {
public:
    ListingKeeper(Order order, std::optional<std::size_t> limit, std::size_t rowLimit,
                  std::size_t expected, const RatioKeys* ratios)
        : all_(order, limit, rowLimit, ratios != nullptr ? 0 : expected) {
        if (ratios != nullptr) grouped_.emplace(*ratios, order, limit, rowLimit);
    }

    void Add(const Row& row) {
        if (grouped_) {
            grouped_->Add(row);
        } else {
            all_.Add(row);
        }
    }

    std::size_t Seen() const { return grouped_ ? grouped_->Seen() : all_.Seen(); }
    bool Grouped() const { return grouped_.has_value(); }
    std::size_t Ratios() const { return grouped_ ? grouped_->Ratios() : 0; }

    // The kept rows in order; when grouped, others gets the R1 indices of each one's other
    // rows. The keeper is spent.
    std::vector<Row> Take(std::vector<std::vector<std::uint32_t>>& others) {
        if (!grouped_) return all_.Take();
        std::vector<Row> rows;
        for (auto& k : grouped_->Take()) {
            rows.push_back(k.row);
            others.push_back(std::move(k.others));
        }
        return rows;
    }

private:
    BestKeeper<Row, Order> all_;
    std::optional<RatioKeeper<Row, Order>> grouped_;
};

// Gives each row R1 of its ratio's other rows: others[k], R1 indices, for rows[k].
inline void AddOtherRatios(const PairModel& pairs,
                           const std::vector<std::vector<std::uint32_t>>& others,
                           std::vector<DesignRow>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        std::vector<double>& r1 = rows[k].other_r1_ohm.emplace();
        for (std::uint32_t i1 : others[k]) r1.push_back(pairs.Value(i1).ohms);
    }
}

}  // namespace rezmora::design
