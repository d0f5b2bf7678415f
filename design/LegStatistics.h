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
#include "design/PairModel.h"
#include "design/Statistics.h"

namespace rezmora::design {

// Pairs (i1, i2) are indices into the ascending legs: the legs of R1 and of R2. A row shows the
// numbers ListLegPairs shows for the same pair: its worst case over the legs' extremes, parts
// and values new to the board.
class LegPairs {
public:
    LegPairs(const DesignRequest& request, const std::vector<Candidate>& values,
             const std::vector<LegShape>& legs);

    std::size_t Count() const { return legs_.size(); }
    const ModelInputs& Model() const { return model_; }

    double Nominal(std::size_t i1, std::size_t i2) const {
        return NominalVout(model_, legs_[i1].ohms, legs_[i2].ohms);
    }
    bool PassesFilters(std::size_t i1, std::size_t i2) const;
    Hit MakeHit(std::size_t i1, std::size_t i2) const;
    DesignRow Row(const Hit& hit) const;

    // The leg of R1 with its resistors' tolerances as R1, and that of R2 as R2.
    ResistorLeg R1(std::size_t i1) const;
    ResistorLeg R2(std::size_t i2) const;

    // Calls each(i1, i2) for every candidate. With the outer leg fixed, the nominal output falls
    // (or stays) as the leg holding the reference grows, and the legs ascend, so each outer
    // leg's partners inside the window form one run that two bisections find.
    template <typename Each>
    void ForEachCandidate(const OutputWindow& window, Each each) const {
        const bool fb = model_.topology == Topology::Fb;
        const std::size_t count = legs_.size();
        for (std::size_t outer = 0; outer < count; ++outer) {
            const auto nominal = [&](std::size_t k) {
                return fb ? Nominal(outer, k) : Nominal(k, outer);
            };
            const std::size_t from =
                FirstFailing(0, count, [&](std::size_t k) { return nominal(k) > window.hi; });
            const std::size_t to =
                FirstFailing(from, count, [&](std::size_t k) { return nominal(k) >= window.lo; });
            for (std::size_t k = from; k < to; ++k) {
                const std::size_t i1 = fb ? outer : k;
                const std::size_t i2 = fb ? k : outer;
                const double vnom = nominal(k);
                if (vnom >= window.lo && vnom <= window.hi && PassesFilters(i1, i2)) each(i1, i2);
            }
        }
    }

private:
    ResistorLeg LegAs(const LegShape& leg, bool asR1) const;
    int NewValues(std::size_t i1, std::size_t i2) const;
    double Idiv(std::size_t i1, std::size_t i2) const;
    double Rtot(std::size_t i1, std::size_t i2) const;

    const DesignRequest& request_;
    const std::vector<Candidate>& values_;
    const std::vector<LegShape>& legs_;
    ModelInputs model_;
    double biasLimit_ = 0;
    std::vector<bool> onBoard_;
    std::vector<double> lo1_, hi1_, lo2_, hi2_;
};

}  // namespace rezmora::design
