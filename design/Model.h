#pragma once
// The divider model of the design engine: the output of a regulator whose feedback pin sits
// between R1 (output to pin) and R2 (pin to ground), with the pin's reference voltage and bias
// current, and the worst case of that output over the parts' tolerances and spreads. Plain double
// arithmetic throughout; the classic search in core/ keeps its own extended-precision rules.

namespace rezmora::design {

enum class Topology {
    Fb,   // feedback pin: Vout = Vs x (1 + R1/R2) + I x R1, I flowing into the pin
    Adj,  // three-pin adjustable: reference across R1, Vout = Vs x (1 + R2/R1) + I x R2
};

// A quantity with its nominal value and the lowest and highest it may take.
struct Spread {
    double typ = 0;
    double min = 0;
    double max = 0;
};

// Everything that sets a pair's output apart from the two resistor values themselves.
struct ModelInputs {
    Topology topology = Topology::Fb;
    Spread vs;      // reference (sense) voltage, volts
    Spread ipin;    // pin current, amps (see Topology for its direction)
    double t1 = 0;  // tolerance of R1 as a fraction (0.01 for 1 %)
    double t2 = 0;  // tolerance of R2 as a fraction
};

// The output voltage for one set of values.
double Vout(Topology topology, double r1, double r2, double vs, double i);

struct WorstCase {
    double vmin = 0;
    double vmax = 0;
};

// The least and greatest output over the 16 corners R1 x (1 -/+ t1), R2 x (1 -/+ t2),
// Vs min/max and I min/max. Every corner is evaluated: the extremes are whatever the arithmetic
// gives at the corners, so that every caller compares the very same numbers.
WorstCase WorstCaseOf(const ModelInputs& model, double r1, double r2);

// The same with the tolerances given per resistor, as a stock list gives them.
WorstCase WorstCaseOf(const ModelInputs& model, double r1, double t1, double r2, double t2);

// The same over each resistor's lowest and highest value: a leg of two at its extremes.
WorstCase WorstCaseOfBounds(const ModelInputs& model, double r1lo, double r1hi, double r2lo,
                            double r2hi);

// The output with every input at its nominal value.
double NominalVout(const ModelInputs& model, double r1, double r2);

}  // namespace rezmora::design
