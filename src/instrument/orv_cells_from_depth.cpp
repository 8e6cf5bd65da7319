#include "instrument/orv_cells_from_depth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvik {

bool ChooseCellsFromDepth(const COrvSystem& system, OrvCellChoice& choice) {
    const double blank = system.BlankingLimitsCm().min;
    const double minCell = system.MinCellSizeInCm();
    const double maxCell = system.MaxCellSizeInCm();
    // Without a positive smallest cell there is nothing to divide by.
    if (!(minCell > 0.0))
        return false;

    // The profile to cover, in centimetres; N(W) = trunc(R / W) + 2. Working in centimetres
    // keeps whole-centimetre candidates exact.
    const double profile = system.EstimatedDepth() - blank;
    auto cells = [profile](double sizeCm) { return std::trunc(profile / sizeCm) + 2.0; };

    const double smallest = cells(minCell);
    if (smallest <= 25.0) {
        // A depth above the blanking gives few (even negative) cells; the cells rule judges it.
        choice = {static_cast<std::int32_t>(std::max(smallest, -2147483648.0)),
                  static_cast<std::int32_t>(std::lround(minCell)),
                  static_cast<std::int16_t>(blank)};
        return true;
    }

    // Candidates W0, W0 + 10 cm, ... up to the largest cell plus 1 cm; W0 is 10 or 20 cm by
    // the parity of the smallest cell counted in 5 cm steps.
    const int start = static_cast<long>(std::round(20.0 * (minCell / 100.0))) % 2 == 0 ? 10 : 20;
    // Bounded so that a nonsense limit cannot run the search away.
    const double top = std::min(maxCell + 1.0, 1.0e6);
    for (const double limit : std::array{25.0, 50.0, 75.0, 128.0}) {
        for (int size = start; size <= top; size += 10) {
            const double n = cells(size);
            if (n <= limit) {
                choice = {static_cast<std::int32_t>(n), size, static_cast<std::int16_t>(blank)};
                return true;
            }
        }
    }
    return false;
}

bool ApplyCellsFromDepth(COrvSystem& system) {
    OrvCellChoice choice;
    if (!ChooseCellsFromDepth(system, choice))
        return false;
    system.SetNumberOfCells(choice.numberOfCells);
    system.SetCellSizeInCm(choice.cellSizeCm);
    system.SetBlankingDistanceInCm(choice.blankingCm);
    return true;
}

}  // namespace tarvik
