#pragma once
// The program's one calculation record and result list, living for the whole run.

#include "CalculationRecord.h"
#include "ReverseSearch.h"

extern rezmora::CalculationRecord Calc;
extern rezmora::TPairResultList PairResults;
