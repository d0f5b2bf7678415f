#pragma once
// The program's one calculation record and result list, living for the whole run.

#include "core/CalculationRecord.h"
#include "core/ReverseSearch.h"

extern rezmora::CalculationRecord Calc;
extern rezmora::TPairResultList PairResults;
