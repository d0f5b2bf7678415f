#pragma once
// The working values of one calculation. The program keeps one for the whole run; the
// calculations read their inputs from it and leave their results and working values there.

namespace rezmora {

struct CalculationRecord {
    double R1 = 0;
    double R2 = 0;
    double Vout = 0;
    double Vsense = 0;
    double VoutMin = 0;
    double VoutMax = 0;
    double VsMin = 0;
    double VsMax = 0;
    double R1min = 0;
    double R1max = 0;
    double R2min = 0;
    double R2max = 0;
    double ratioMin = 0;
    double ratioMax = 0;
};

}  // namespace rezmora
