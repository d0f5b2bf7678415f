#pragma once
// rezmora.DesignRow, the Python face of one row of a design.

#include <pybind11/pybind11.h>

#include <vector>

#include "design/Design.h"

namespace rezmora::python {

// Adds DesignRow and COLUMNS to the module.
void AddDesignRowType(pybind11::module_& module);

// The rows as a list of DesignRow.
pybind11::list RowList(const std::vector<design::DesignRow>& rows);

}  // namespace rezmora::python
