#pragma once
// Reading a stage-discharge rating table from an ADAPS rating file (text): data lines give the
// stage in feet and the discharge in cubic feet per second; "STATION NAME ..." lines name the
// station. Values are returned in metres and cubic metres per second. A column header naming
// "INDEP" and "DEP" (an agency export with a shift column between them) says which tokens of the
// data lines below it are the stage and the discharge.
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik {

// Metres per foot and cubic metres per cubic foot, as the program holds them.
inline constexpr double kRatingMetresPerFoot = 0.3047999902464003;
inline constexpr double kRatingCubicMetresPerCubicFoot = 0.028316843873582898;

struct RatingTable {
    std::string station = "Station Name:";
    std::vector<double> stage;      // m
    std::vector<double> discharge;  // m3/s
    int capacity = 4096;            // rows the columns hold; grows by 1024
    int skipped_long_lines = 0;     // lines longer than the line buffer, left out
};

// Reads the file; false when it cannot be opened or is not a regular file (the table is then
// untouched). A read error ends the file there, keeping what was read. Lines end at CR LF or a
// bare LF; a last line without a line end is not read. The station text is returned as UTF-8
// (8-bit text read as Windows-1252).
bool ReadRatingFile(const std::filesystem::path& path, RatingTable& table);

// Splits a line into tokens at blanks, "=", "#", "/" and tabs; no empty tokens.
std::vector<std::string> RatingTokens(const std::string& line);

// A number token holds only tab, LF, CR, blank, "+", "-", ".", digits and upper-case "E".
bool IsRatingNumberToken(const std::string& token);

}  // namespace tarvik
