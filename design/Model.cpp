#include "design/Model.h"

namespace rezmora::design {

double Vout(Topology topology, double r1, double r2, double vs, double i) {
    if (topology == Topology::Fb) return vs * (1 + r1 / r2) + i * r1;
    return vs * (1 + r2 / r1) + i * r2;
}

WorstCase WorstCaseOf(const ModelInputs& model, double r1, double t1, double r2, double t2) {
    return WorstCaseOfBounds(model, r1 * (1 - t1), r1 * (1 + t1), r2 * (1 - t2), r2 * (1 + t2));
}

WorstCase WorstCaseOfBounds(const ModelInputs& model, double r1lo, double r1hi, double r2lo,
                            double r2hi) {
    const double r1s[2] = {r1lo, r1hi};
    const double r2s[2] = {r2lo, r2hi};
    const double vss[2] = {model.vs.min, model.vs.max};
    const double is[2] = {model.ipin.min, model.ipin.max};

    WorstCase worst;
    bool first = true;
    for (double r1c : r1s) {
        for (double r2c : r2s) {
            for (double vs : vss) {
                for (double i : is) {
                    const double v = Vout(model.topology, r1c, r2c, vs, i);
                    if (first || v < worst.vmin) worst.vmin = v;
                    if (first || v > worst.vmax) worst.vmax = v;
                    first = false;
                }
            }
        }
    }
    return worst;
}

WorstCase WorstCaseOf(const ModelInputs& model, double r1, double r2) {
    return WorstCaseOf(model, r1, model.t1, r2, model.t2);
}

double NominalVout(const ModelInputs& model, double r1, double r2) {
    return Vout(model.topology, r1, r2, model.vs.typ, model.ipin.typ);
}

}  // namespace rezmora::design
