#pragma once
// The XML discharge summary: the summary's site, system and station results as a small XML
// document meant to be shown through a stylesheet. Written into a file the export driver has
// created and closes afterwards.
#include <string>
#include <string_view>

#include "export/orv_exporter_file.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

// Text with "&", "<" and ">" replaced by their entity references.
std::string XmlEscape(std::string_view text);

class COrvXmlExport {
  public:
    explicit COrvXmlExport(const COrvProcessedData& data) : data_(data) {}

    bool Write(ExportFile& file);
    const std::string& LastError() const { return lastError_; }

  private:
    const COrvProcessedData& data_;
    std::string lastError_;
};

}  // namespace tarvik
