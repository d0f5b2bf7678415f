#include "app/designer/ListedRequest.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "design/Candidates.h"
#include "design/Design.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

void ListedRequest::start(rd::StatisticsRequest request) {
    request_ = std::move(request);
    listed_ = true;
    if (!request_.findClass) foundClass_.reset();
}

bool ListedRequest::setFoundClass(std::optional<double> tolerance) {
    if (tolerance == foundClass_) return false;
    foundClass_ = tolerance;
    return true;
}

rd::DesignRequest ListedRequest::designRequest() const {
    return foundClass_ ? rd::WithToleranceClass(request_.design, *foundClass_) : request_.design;
}

std::optional<double> ListedRequest::tolerance(double ohms, int place) const {
    if (!listed_) return std::nullopt;
    const rd::DesignRequest request = designRequest();
    const std::optional<double>& typed = place == 1 ? request.tol1 : request.tol2;
    // A value of the board that the list lacks joins it with its line's tolerance.
    for (const rd::StockValue& v : request.bom) {
        if (!v.tolerance || !rd::SameOhms(v.ohms, ohms)) continue;
        bool inList = false;
        if (!request.stock.empty()) {
            inList =
                std::any_of(request.stock.begin(), request.stock.end(),
                            [&](const rd::StockValue& s) { return rd::SameOhms(s.ohms, ohms); });
        } else {
            const rd::OhmRange range = request.range.value_or(rd::DefaultRange);
            const std::vector<double> values = rd::SeriesValues(request.series, range.lo, range.hi);
            inList = std::any_of(values.begin(), values.end(),
                                 [&](double x) { return rd::SameOhms(x, ohms); });
        }
        if (!inList) return v.tolerance;
    }
    if (!request.stock.empty()) {
        // A value of the stock list with its own tolerance has it in either place.
        for (const rd::StockValue& v : request.stock) {
            if (v.ohms == ohms && v.tolerance) return v.tolerance;
        }
        return typed.value_or(0);
    }
    if (typed) return typed;
    // The finest series' own, as for every value of a union.
    double finest = 1;
    for (rezmora::ESeries s : request.series) finest = std::min(finest, rd::SeriesTolerance(s));
    return finest;
}

}  // namespace rezmora::designer
