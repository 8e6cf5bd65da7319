#pragma once
// The flow exchange (FPX) export: a small tree describing the file, the instrument, the full
// settings and one instantaneous discharge sample summarising the measurement, stored with the
// settings collection's file persistence. All values are metric whatever the display units.
#include <filesystem>
#include <string>

#include "components/collection.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

class COrvFpxExport {
  public:
    COrvFpxExport(const COrvProcessedData& data, std::filesystem::path exportPath)
        : data_(data), path_(std::move(exportPath)) {}

    // The whole tree as it is saved.
    CollectionPtr BuildTree() const;
    // Builds the tree and saves it at the path; false when the file could not be saved.
    bool Write(const std::filesystem::path& path);
    const std::string& LastError() const { return lastError_; }

  private:
    const COrvProcessedData& data_;
    std::filesystem::path path_;
    std::string lastError_;
};

// A packed date and a packed time as an automation date; 0 when the pair is not a valid time.
double PackedToAutomationDate(double packedDate, double packedTime);

}  // namespace tarvik
