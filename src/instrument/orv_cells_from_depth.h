#pragma once
// "Method 1" of the system settings: choose the number of cells and the cell size that cover
// the water down to the maximum depth the operator expects (EstimatedDepth), with the smallest
// blanking the instrument allows. Prefers few cells: at most 25, else 50, 75, 128.
#include <cstdint>

#include "instrument/orv_system.h"

namespace tarvik {

struct OrvCellChoice {
    std::int32_t numberOfCells = 0;
    std::int32_t cellSizeCm = 0;
    std::int16_t blankingCm = 0;
};

// The choice for the system's current settings, or false when no candidate fits even 128
// cells (or the instrument's cell-size limits are not usable).
bool ChooseCellsFromDepth(const COrvSystem& system, OrvCellChoice& choice);

// Stores the choice as NumberOfCells, CellSizeInCm and BlankingDistanceInCm; on false the
// settings are left unchanged.
bool ApplyCellsFromDepth(COrvSystem& system);

}  // namespace tarvik
