#pragma once
// The pairs of legs the acceptance listings try when a request lists what its pairs are made of
// (ListsParts): every ordered pair of legs whose nominal output lies in the window and that
// passes the filters, with the rows the worst-case listing would give them and the statistics
// that treat each resistor as its own source. Internal to the engine.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "design/Candidates.h"
#include "design/Design.h"
#include "design/Legs.h"
#include "design/Model.h"
#include "design/Statistics.h"
#include "design/internal/CandidateWalk.h"
#include "design/internal/LegPairModel.h"
#include "design/internal/PairModel.h"

namespace rezmora::design {

// Pairs (i1, i2) are indices into the ascending legs: the legs of R1 and of R2, with the numbers
// ListLegPairs shows for the same pair.
class LegPairs : public LegPairModel {
public:
    using LegPairModel::LegPairModel;
    using LegPairModel::MakeHit;

    Hit MakeHit(std::size_t i1, std::size_t i2) const { return MakeHit(i1, i2, Worst(i1, i2)); }

    // The leg of R1 with its resistors' tolerances as R1, and that of R2 as R2.
    ResistorLeg R1(std::size_t i1) const { return LegAs(Leg(i1), true); }
    ResistorLeg R2(std::size_t i2) const { return LegAs(Leg(i2), false); }

    // Calls each(i1, i2) for every candidate: the legs ascend as single values do.
    template <typename Each>
    void ForEachCandidate(const OutputWindow& window, Each each) const {
        design::ForEachCandidate(*this, window, Count(), Fb(), each);
    }

private:
    ResistorLeg LegAs(const LegShape& leg, bool asR1) const {
        const Candidate& a = Value(leg.a);
        const Candidate& b = Value(leg.b);
        if (leg.form == LegForm::Single) return SingleLeg(a.ohms, asR1 ? a.tolR1 : a.tolR2);
        return {leg.form, a.ohms, asR1 ? a.tolR1 : a.tolR2, b.ohms, asR1 ? b.tolR1 : b.tolR2};
    }
};

}  // namespace rezmora::design
