#pragma once
// The designer's inputs as a case file holds them, and back: a case saved from the designer
// opens again to the same inputs and the same rows, and a case written by hand or taken from a
// board's rail opens with every field the engine would read filled in.

#include "app/designer/DesignerInputs.h"
#include "design/CaseFile.h"

namespace rezmora::designer {

// The option texts the engine runs on for these inputs, with the regulator the reference and
// pin current fields were filled from.
rezmora::design::CaseTexts ToCaseTexts(const DesignerInputs& inputs);

// The fields for a case's texts. What the case leaves out gets what the command line would take
// in its place (no pin current, the fb topology, the series' own tolerances, the table's order);
// a regulator fills the reference, pin current and topology the case does not give itself. The
// board's values from a file become the list's text. Throws DesignOptionError for a regulator
// the library does not have.
DesignerInputs FromCaseTexts(const rezmora::design::CaseTexts& texts);

}  // namespace rezmora::designer
