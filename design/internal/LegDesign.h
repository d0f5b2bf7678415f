#pragma once
// The listing of pairs of legs, which the engine hands the requests whose rows name their parts.

#include "design/DesignRequest.h"

namespace rezmora::design {

// The listing with parts (ListsParts): every ordered pair of legs whose worst case stays inside
// the window, counted exactly, with the best rows kept. RunDesign and WalkDesign hand such
// requests here after validating them; walk tries every pair of legs, the reference.
DesignResult ListLegPairs(const DesignRequest& request, bool walk);

}  // namespace rezmora::design
