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
#include "design/WindowEdges.h"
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

    // Calls each(i1, i2) for every candidate. With the outer leg fixed, the nominal output falls
    // (or stays) as the leg holding the reference grows, and the legs ascend, so each outer
    // leg's partners inside the window form one run that two bisections find.
    template <typename Each>
    void ForEachCandidate(const OutputWindow& window, Each each) const {
        const bool fb = Fb();
        const std::size_t count = Count();
        const WindowEdges edges(window);
        for (std::size_t outer = 0; outer < count; ++outer) {
            const auto nominal = [&](std::size_t k) {
                return fb ? Nominal(outer, k) : Nominal(k, outer);
            };
            const std::size_t from =
                FirstFailing(0, count, [&](std::size_t k) { return !edges.HighOk(nominal(k)); });
            const std::size_t to =
                FirstFailing(from, count, [&](std::size_t k) { return edges.LowOk(nominal(k)); });
            for (std::size_t k = from; k < to; ++k) {
                const std::size_t i1 = fb ? outer : k;
                const std::size_t i2 = fb ? k : outer;
                if (edges.Within(nominal(k)) && PassesFilters(i1, i2)) each(i1, i2);
            }
        }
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
