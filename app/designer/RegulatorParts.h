#pragma once
// A part of the regulator library in the designer's fields: its numbers as the fields hold them,
// and which fields no longer hold them once the user has typed over them.

#include <QString>
#include <vector>

#include "app/designer/DesignerInputs.h"
#include "design/RegulatorLibrary.h"

namespace rezmora::designer {

// The shortest text with an SI prefix that reads back as the very same double: 50e-6 -> "50u",
// -0.1e-6 -> "-100n", 1.6e-9 -> "1.6n", 0 -> "0". A value that no prefixed text gives back exactly
// keeps its plain shortest form ("1.23456789e-05").
QString ExactSiText(double value);

// The inputs with the part's topology, reference and pin current in their fields, exactly, and
// the part named as the one they were filled from.
DesignerInputs WithPart(DesignerInputs inputs, const rezmora::design::Regulator& part);

// The options (as the command line spells them: "--topology", "--vsense-min", ...) of the fields
// whose value differs from the part's, in the order of the fields. An empty limit stands for the
// typical value, as the engine reads it, so it differs only where the part's limit does; a text
// that is no number differs.
std::vector<const char*> FieldsOffPart(const DesignerInputs& inputs,
                                       const rezmora::design::Regulator& part);

// What the type-ahead search matches: the part's name, its aliases, maker and kind.
QString PartSearchText(const rezmora::design::Regulator& part);

}  // namespace rezmora::designer
