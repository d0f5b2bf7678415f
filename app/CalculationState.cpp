/*
 * Defines the storage that TForm1 fills and ThreadM lists from.
 */
#include "app/CalculationState.h"

rezmora::CalculationRecord Calc;
rezmora::TPairResultList PairResults;
