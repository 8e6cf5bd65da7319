#pragma once
// A table of the data session: a structure (the table descriptor) and one or more entries of
// rows, kept as the little-endian bytes that go into the file. A sample table has one entry
// (the profile rows); a profile table has one entry per profile (that profile's cells).
//
// In a storage a table is five streams: "Table" (head), "Structure" (descriptor), "Rows" (rows
// per entry), "Values" (doubles) and "Masks" (one byte per value); each entry is stored column
// after column, the columns in structure order. docs/measurement-file-format.md has the bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "components/storage/compound_file.h"
#include "fields/column_table.h"
#include "fields/table_descriptor.h"

namespace tarvik {

enum class SessionTableKind : std::uint16_t { Sample = 1, Profile = 2 };

inline constexpr std::size_t kSessionTableHeadSize = 44;
inline constexpr std::size_t kSessionTableNameSize = 32;

class SessionTable {
  public:
    SessionTable(SessionTableKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    SessionTableKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }

    // Takes a descriptor as the table's structure. Refused (false, structure unchanged) unless
    // it is a whole descriptor whose fields have distinct non-empty names and 0 to 4 columns
    // (none while the instrument has told no number of beams).
    bool DefineStructure(const std::vector<std::uint8_t>& descriptor);
    const std::vector<DescriptorField>& Fields() const { return fields_; }
    // Values per row: the sum of the fields' columns.
    std::uint32_t Columns() const { return columns_; }

    std::size_t EntryCount() const { return rows_.size(); }
    std::uint32_t EntryRows(std::size_t entry) const { return rows_[entry]; }

    // Appends the table's rows as a new entry; columns are found by field name, a column the
    // table lacks is stored as missing values. False when the rows cannot be counted in 32 bits.
    // The rows are not copied: the table is read by Save and CopyEntryTo, so it must outlive
    // this object and keep its rows until then.
    bool AppendEntry(const CColumnTable& table);
    // Copies an entry into the table: rows become the entry's, columns found by field name,
    // columns absent from the table are skipped. A loaded table's entries are read from the
    // file as they are copied, each once and in order: false (the table's rows missing) when
    // an entry is asked for out of order or its bytes cannot be read.
    bool CopyEntryTo(std::size_t entry, CColumnTable& table);

    void Save(StorageWriter& storage) const;

    enum class LoadResult { Ok, BadStructure, BadData };
    // Reads a table stored by Save. BadStructure: no usable structure; BadData: the head, the
    // row counts, the values or the masks do not agree with the structure or with each other.
    // The values and masks are read by CopyEntryTo; a loaded table is not saved again (its
    // entries are written as missing).
    LoadResult Load(const StorageReader& storage);

  private:
    LoadResult LoadData(const StorageReader& storage);
    // Which of maps_ tells where each structure column sits in the table (-1 when absent);
    // tables of one layout share one.
    std::size_t MapOf(const CColumnTable& table);
    // Where each structure column goes in a table being loaded (-1: not there), kept for the
    // tables of one layout.
    const std::vector<int>& LoadMapOf(const CColumnTable& table);
    // The values (or masks) of every entry, in file order, through a buffer.
    void WriteValues(StreamWriter& stream) const;
    void WriteMasks(StreamWriter& stream) const;

    SessionTableKind kind_;
    std::string name_;
    std::vector<std::uint8_t> structure_;
    std::vector<DescriptorField> fields_;
    std::uint32_t columns_ = 0;
    std::vector<std::uint32_t> rows_;
    std::vector<std::uint64_t> offsets_;       // first value of each entry
    std::vector<const CColumnTable*> tables_;  // each entry's table; nullptr for loaded ones
    std::vector<std::size_t> entryMap_;        // each appended entry's map
    std::vector<std::vector<int>> maps_;
    std::vector<std::pair<const CField*, int>> lastLayout_;  // the layout of maps_.back()
    const void* lastKey_ = nullptr;                          // and its table's layout key
    // A loaded table's values and masks, read entry by entry.
    std::optional<StreamReader> values_;
    std::optional<StreamReader> masks_;
    std::size_t nextEntry_ = 0;
    std::vector<double> entryValues_;
    std::vector<std::uint8_t> entryMasks_;
    std::vector<int> loadMap_;
    const void* loadKey_ = nullptr;
    bool loadMapSet_ = false;
};

}  // namespace tarvik
