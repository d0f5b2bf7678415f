#pragma once
// The order pairs are listed in, shared by the design listing and the acceptance listing so that
// the same request lists its pairs the same way in both. A row is anything with the indices i1
// and i2 into the ascending values, errorPct, margin and currentDistance.

#include <cmath>

#include "design/Design.h"

namespace rezmora::design {

template <typename Row>
double AbsError(const Row& row) {
    return std::fabs(row.errorPct);
}

// Index order is value order, and no two pairs share both indices: the last key of every order.
template <typename Row>
bool TableOrder(const Row& a, const Row& b) {
    return a.i1 != b.i1 ? a.i1 < b.i1 : a.i2 < b.i2;
}

// The requested key, the next key on a tie, and at last the table order.
template <typename Row>
bool ListedBefore(SortOrder sort, const Row& a, const Row& b) {
    switch (sort) {
        case SortOrder::Table: break;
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

}  // namespace rezmora::design
