#pragma once
// Legs of two resistors: which legs a design builds from its values, their nominal values and
// their extremes. Shared by the engine, whose listing of pairs of legs is
// internal/LegDesign.h, and the statistics, which treat each resistor of a leg as its own
// source.

#include <cstdint>
#include <vector>

#include "design/Candidates.h"
#include "design/DesignRequest.h"

namespace rezmora::design {

// A leg's nominal value: a, a + b, or a in parallel with b.
double LegOhms(LegForm form, double a, double b);

struct LegBounds {
    double lo = 0;
    double hi = 0;
};

// A leg's lowest and highest value, each resistor at its own tolerance. A series or parallel leg
// grows with each of its resistors, so its extremes are its resistors all low and all high. Two
// resistors at one tolerance scale the nominal value by it (which is exact arithmetic for both
// forms), so that legs at one tolerance keep the order of their nominal values to the last bit.
LegBounds LegExtremes(LegForm form, double a, double ta, double b, double tb);

// One leg a pair may use: indices into the values (b == a for a single value), in either place.
struct LegShape {
    double ohms = 0;  // nominal
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    LegForm form = LegForm::Single;

    int Parts() const { return form == LegForm::Single ? 1 : 2; }
};

// Every leg the request allows, ascending by nominal value (then single before series before
// parallel, then by the parts' values): each value alone, and with legs of two every unordered
// pair of values (a <= b) in the allowed forms, less the twins a single value of the set serves
// at least as well (LegForms) unless every form is asked for. None where the request's
// interrupt answers true while they are built.
std::vector<LegShape> BuildLegs(const DesignRequest& request, const std::vector<Candidate>& values);

// What the listing's rows name a leg by.
LegParts PartsOf(const LegShape& leg, const std::vector<Candidate>& values);

}  // namespace rezmora::design
