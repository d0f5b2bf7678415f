#pragma once
// rezmora.DesignRow, the Python face of one row of a design.

#include <pybind11/pybind11.h>

#include <vector>

#include "design/Design.h"
#include "design/Statistics.h"

namespace rezmora::python {

// Adds DesignRow and COLUMNS to the module.
void AddDesignRowType(pybind11::module_& module);

// The rows as a list of DesignRow; with bands (one per row) each row carries rss_lo_v and
// rss_hi_v, with yields (one per row) its yield_pct.
pybind11::list RowList(const std::vector<design::DesignRow>& rows,
                       const std::vector<design::RssBand>* bands = nullptr,
                       const std::vector<double>* yields = nullptr);

}  // namespace rezmora::python
