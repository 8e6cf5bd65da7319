#pragma once
// Reads the processing parameters from the instrument system tree ("Conf", "Oper", "Setup",
// "Options", "Other") and the settings tree ("Processing", "SiteInformation"), with the
// defaults of an absent key. Reads only: nothing is created in the trees.
#include "components/collection.h"
#include "processing/processing_params.h"

namespace tarvik {

ProcessingParams ReadProcessingParams(const Collection& system, const Collection& settings);

}  // namespace tarvik
