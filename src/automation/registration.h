#pragma once
// "RegServer" / "UnregServer": the per-user D-Bus activation file, desktop entry and
// measurement-file type, under $XDG_DATA_HOME (else ~/.local/share).
#include <filesystem>
#include <string>

namespace tarvik::automation {

// Installs the three files for the program at `executable`; 0 on success, else non-zero with
// the reason on stderr.
int Register(const std::filesystem::path& executable);
// Removes what Register installed; a file already gone is no error.
int Unregister();

}  // namespace tarvik::automation
