#pragma once
// The window finds its shipped data as the command-line tool does (app/data_folder.h).
#include "app/data_folder.h"

namespace tarvik::ui {

using tarvik::FindDataFolder;

}  // namespace tarvik::ui
