#pragma once
// The texts a design request is read from, as typed: what the option parsers (DesignOptions.h)
// turn into the request, and what the request's checks (DesignValidation.h) quote in their
// messages where the user typed the value.

#include <optional>
#include <string>

namespace rezmora::design {

// The texts as typed, each absent when not given.
struct DesignOptionTexts {
    std::optional<std::string> vout;       // --vout V
    std::optional<std::string> window;     // --window LO:HI | P%
    std::optional<std::string> vsense;     // --vsense V
    std::optional<std::string> vsenseMin;  // --vsense-min V
    std::optional<std::string> vsenseMax;  // --vsense-max V
    std::optional<std::string> ipin;       // --ipin A
    std::optional<std::string> ipinMin;    // --ipin-min A
    std::optional<std::string> ipinMax;    // --ipin-max A
    std::optional<std::string> topology;   // --topology fb|adj
    // --regulator NAME: a part of the regulator library (RegulatorLibrary.h) whose reference,
    // pin current and topology stand in for the three options above where they are not given.
    // Any of --vsense, --vsense-min and --vsense-max replaces the part's whole reference spread
    // (the part's limits belong to its typical value, not to another), and likewise for the pin
    // current; --topology replaces the part's.
    std::optional<std::string> regulator;
    std::optional<std::string> series;         // --series E96+E24
    std::optional<std::string> values;         // --values FILE
    std::optional<std::string> range;          // --range LO:HI
    std::optional<std::string> exclude;        // --exclude 910,1.1k
    std::optional<std::string> tol;            // --tol P%
    std::optional<std::string> tol1;           // --tol1 P%
    std::optional<std::string> tol2;           // --tol2 P%
    std::optional<std::string> idivMin;        // --idiv-min A
    std::optional<std::string> idivMax;        // --idiv-max A
    std::optional<std::string> rtotMin;        // --rtot-min OHMS
    std::optional<std::string> rtotMax;        // --rtot-max OHMS
    std::optional<std::string> biasRatio;      // --bias-ratio N
    std::optional<std::string> sort;           // --sort table|error|margin|current|new|parts
    std::optional<std::string> targetCurrent;  // --target-current A
    std::optional<std::string> top;            // --top N
    bool distinctRatios = false;               // --distinct-ratios
    std::optional<std::string> legs;           // --legs 1|2
    std::optional<std::string> legForms;       // --leg-forms series|parallel|both|all
    std::optional<std::string> bom;            // --bom FILE: the board's values, a stock list
    // The board's values as the text of such a list, one value a line, where they come from
    // no file (Python's bom=[...], the designer's list); not with bom. Messages call it "board
    // values"; a text without a value is no board at all.
    std::optional<std::string> bomText;
    std::optional<std::string> maxNew;  // --max-new N
};

}  // namespace rezmora::design
