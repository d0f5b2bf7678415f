#pragma once
// What the designer listed last: the engine's request as the inputs were read for it, and the
// tolerance class a class search settled on. The pair's details and the legs of two take their
// tolerances from it, as the listing gave them, rather than from the fields as they now stand.

#include <optional>

#include "design/Acceptance.h"

namespace rezmora::designer {

class ListedRequest {
public:
    // A listing starts on these inputs; a class search's class follows when it ends.
    void start(rezmora::design::StatisticsRequest request);
    // The inputs could not be read: nothing is listed until the next start.
    void clear() { listed_ = false; }
    // The class the last class search settled on, or nothing where none ran; true when it
    // differs from the one held.
    bool setFoundClass(std::optional<double> tolerance);

    bool listed() const { return listed_; }
    // The request as the inputs were read for it, the typed tolerances included.
    const rezmora::design::StatisticsRequest& request() const { return request_; }
    // The design request with the class a search found in place of the typed tolerances.
    rezmora::design::DesignRequest designRequest() const;
    // The tolerance the listing gives a value in a place (1: R1, 2: R2), without the drift;
    // nothing where nothing is listed.
    std::optional<double> tolerance(double ohms, int place) const;

private:
    rezmora::design::StatisticsRequest request_;
    bool listed_ = false;
    std::optional<double> foundClass_;
};

}  // namespace rezmora::designer
