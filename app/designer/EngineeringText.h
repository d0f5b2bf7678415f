#pragma once
// The designer writes its numbers as the report does; the functions live with the report so that
// the command line's report writes them the same way.

#include "report/EngineeringText.h"

namespace rezmora::designer {

using report::Engineering;
using report::SignedPercent;
using report::Volts;
using report::YieldText;

}  // namespace rezmora::designer
