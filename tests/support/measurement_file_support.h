#pragma once
// Helpers of the measurement file tests: the raised errors, a bit-exact comparison of two data
// documents, and rewriting a compound file with some of its elements changed.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/storage/compound_file.h"
#include "file/measurement_file_error.h"
#include "processing/orv_processed_data.h"

namespace tarvik::test {

// Collects what the error channel raises.
struct RaisedLog {
    std::vector<RaisedError> errors;
    ErrorChannel Channel() {
        return [this](const RaisedError& e) { errors.push_back(e); };
    }
    // The texts raised, in order.
    std::vector<std::string> Texts() const;
};

// Every value and mask byte of the raw and processed profile tables and cell tables, compared
// as bytes (so -0.0, NaN payloads and packed dates count), plus the field names and columns.
void ExpectSameTables(COrvProcessedData& expected, COrvProcessedData& actual);

// What to do with one element while a file is rewritten.
struct ElementEdit {
    bool drop = false;
    std::optional<std::string> bytes;  // a stream's new content
    std::optional<ClassId> classId;    // a storage's new class id

    static ElementEdit Keep() { return {}; }
    static ElementEdit Drop(bool drop = true) {
        ElementEdit e;
        e.drop = drop;
        return e;
    }
    static ElementEdit Replace(std::string bytes) {
        ElementEdit e;
        e.bytes = std::move(bytes);
        return e;
    }
    static ElementEdit WithClassId(const ClassId& id) {
        ElementEdit e;
        e.classId = id;
        return e;
    }
};
// Called with the element's path ("DataSession/RawSamples/Values") and, for a stream, its
// bytes; returns the edit (the default keeps the element).
using EditFunction = std::function<ElementEdit(const std::string& path, const std::string& bytes)>;

// Writes `to` as a copy of `from` with the edits applied.
void RewriteCompoundFile(const std::filesystem::path& from, const std::filesystem::path& to,
                         const EditFunction& edit);


}  // namespace tarvik::test
