#pragma once
// The cases the suites keep coming back to, written once: the 3.3 V feedback regulator and the
// 33k over 10k divider. A test that needs a variant copies one and changes what differs, so the
// change is what the reader sees.

#include "design/Design.h"
#include "design/DesignOptions.h"
#include "design/Model.h"

namespace rezmora::testsupport {

// 3.3 V within -/+4 % from a 0.8 V -/+1.5 % reference, 1 % E96 parts from 1k to 1M.
inline design::DesignRequest Regulator3V3() {
    design::DesignRequest r;
    r.vout = 3.3;
    r.window = {3.168, 3.432};
    r.vs = {0.8, 0.788, 0.812};
    r.series = {ESeries::E96};
    r.range = design::OhmRange{1e3, 1e6};
    r.tol1 = r.tol2 = 0.01;
    return r;
}

// The same case as the command line's texts: `--vout 3.3 --window 3.168:3.432 --vsense 0.8
// --vsense-min 0.788 --vsense-max 0.812 --series E96 --range 1k:1M --tol 1%`.
inline design::DesignOptionTexts Regulator3V3Texts() {
    design::DesignOptionTexts t;
    t.vout = "3.3";
    t.window = "3.168:3.432";
    t.vsense = "0.8";
    t.vsenseMin = "0.788";
    t.vsenseMax = "0.812";
    t.series = "E96";
    t.range = "1k:1M";
    t.tol = "1%";
    return t;
}

// The worked divider: 33k over 10k at 1 %, reference 0.788 / 0.8 / 0.812 V, no pin current;
// nominally 3.44 V.
inline constexpr double WorkedR1 = 33e3;
inline constexpr double WorkedR2 = 10e3;

inline design::ModelInputs WorkedModel() {
    design::ModelInputs m;
    m.vs = {0.8, 0.788, 0.812};
    m.t1 = 0.01;
    m.t2 = 0.01;
    return m;
}

}  // namespace rezmora::testsupport
