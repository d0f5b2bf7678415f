// The five E96 pairs with the widest margin for a 3.3 V rail from a 0.8 V +-1.5 % reference,
// held within +-4 % with 1 % resistors, written as CSV with the marking codes of the parts.

#include <cstdio>
#include <exception>
#include <iostream>

#include "core/SeriesDigits.h"
#include "design/Design.h"
#include "design/DesignOptions.h"

int main() {
    using namespace rezmora::design;

    DesignRequest request;
    request.vout = 3.3;
    request.window = {3.168, 3.432};
    request.vs = {0.8, 0.788, 0.812};
    request.series = {rezmora::ESeries::E96};
    request.range = OhmRange{1e3, 1e6};
    request.tol1 = 0.01;
    request.tol2 = 0.01;
    request.sort = SortOrder::Margin;
    request.top = 5;

    try {
        const DesignResult result = RunDesign(request);
        WriteRows(std::cout, RowFormat::Csv, result.rows);
        std::cout << result.feasibleCount << " pairs of the " << result.valueCount
                  << " E96 values fit\n";
        return result.rows.empty() ? 1 : 0;
    } catch (const DesignOptionError& e) {
        std::cerr << "divider: " << e.what() << '\n';
        return 2;
    }
}
