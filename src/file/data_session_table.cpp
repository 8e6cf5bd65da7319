#include "file/data_session_table.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "components/double_array.h"

namespace tarvik {

namespace {

void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
}

std::uint32_t Get32(const char* p) {
    // Bytes are widened as unsigned; a signed char of 0x80 or more would spread its sign over the
    // higher bytes.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
           (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

std::uint16_t Get16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

// Doubles go to the file little-endian whatever the machine.
void AppendDoubles(std::string& out, const double* values, std::size_t n) {
    const std::size_t at = out.size();
    out.resize(at + n * sizeof(double));
    if constexpr (std::endian::native == std::endian::little) {
        // memcpy must not be given a null pointer even for a length of 0, which an empty source
        // could pass.
        if (n != 0)
            std::memcpy(out.data() + at, values, n * sizeof(double));
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const auto bits = std::bit_cast<std::uint64_t>(values[i]);
            for (int b = 0; b < 8; ++b)
                out[at + i * 8 + b] = static_cast<char>((bits >> (8 * b)) & 0xFF);
        }
    }
}

void ReadDoubles(const char* in, double* values, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        if (n != 0)
            std::memcpy(values, in, n * sizeof(double));
    } else {
        const auto* u = reinterpret_cast<const unsigned char*>(in);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint64_t bits = 0;
            for (int b = 0; b < 8; ++b)
                bits |= static_cast<std::uint64_t>(u[i * 8 + b]) << (8 * b);
            values[i] = std::bit_cast<double>(bits);
        }
    }
}

// A stream's bytes, or nullopt when the storage has no stream of that name.
std::optional<std::string> OptionalStream(const StorageReader& storage, std::string_view name) {
    const auto element = storage.Find(name);
    if (!element || element->kind != ElementKind::Stream)
        return std::nullopt;
    return storage.ReadStream(name);
}

}  // namespace

bool SessionTable::DefineStructure(const std::vector<std::uint8_t>& descriptor) {
    auto fields = ParseTableDescriptor(descriptor);
    if (!fields)
        return false;
    // Checks work on locals and the members are assigned at the end, which is how a refused
    // descriptor leaves the old structure intact.
    std::set<std::string, std::less<>> names;
    std::uint32_t columns = 0;
    for (const DescriptorField& f : *fields) {
        // insert reports false for a name already seen. Columns are looked up by field name, so
        // two fields of one name could not be told apart.
        if (f.name.empty() || f.numColumns < 0 || f.numColumns > kMaxFieldColumns ||
            !names.insert(f.name).second) {
            return false;
        }
        columns += static_cast<std::uint32_t>(f.numColumns);
    }
    structure_ = descriptor;
    fields_ = std::move(*fields);
    columns_ = columns;
    return true;
}

bool SessionTable::AppendEntry(const CColumnTable& table) {
    if (table.Rows() > std::numeric_limits<std::uint32_t>::max())
        return false;
    // A filler that keeps the four per-entry vectors equally long; offsets are used for loaded
    // entries only.
    offsets_.push_back(0);
    rows_.push_back(static_cast<std::uint32_t>(table.Rows()));
    tables_.push_back(&table);
    entryMap_.push_back(MapOf(table));
    return true;
}

std::size_t SessionTable::MapOf(const CColumnTable& table) {
    // Cell tables are copies of one table: most entries are found by the key alone.
    const void* key = table.LayoutKey();
    // A null key never counts as a match, so such a table goes on to the field by field
    // comparison.
    if (!maps_.empty() && key != nullptr && key == lastKey_)
        return maps_.size() - 1;
    // Remembered even when the comparison below finds the same layout, so the next table with this
    // key takes the short way.
    lastKey_ = key;
    // Fields are never renamed: the same field objects in the same order are the same layout.
    const auto sameLayout = [&] {
        // Only the newest map is tried. Layouts arriving as A, B, A therefore produce three maps,
        // and each entry still points at a correct one.
        if (maps_.empty() || lastLayout_.size() != static_cast<std::size_t>(table.ColumnCount()))
            return false;
        for (int i = 0; i < table.ColumnCount(); ++i) {
            const ColumnEntry& e = table.Entry(i);
            if (lastLayout_[static_cast<std::size_t>(i)] != std::pair(e.field, e.column))
                return false;
        }
        return true;
    };
    if (sameLayout())
        return maps_.size() - 1;
    lastLayout_.clear();
    for (int i = 0; i < table.ColumnCount(); ++i)
        lastLayout_.emplace_back(table.Entry(i).field, table.Entry(i).column);
    // One index per structure column, in structure order. For a field of 1 column found at index 2
    // and a field of 2 columns the table lacks, the map is 2, -1, -1.
    std::vector<int> map;
    map.reserve(columns_);
    for (const DescriptorField& f : fields_) {
        for (int c = 0; c < f.numColumns; ++c)
            map.push_back(table.Find(f.name, c));
    }
    maps_.push_back(std::move(map));
    return maps_.size() - 1;
}

const std::vector<int>& SessionTable::LoadMapOf(const CColumnTable& table) {
    const void* key = table.LayoutKey();
    if (loadMapSet_ && key != nullptr && key == loadKey_ &&
        loadMap_.size() == static_cast<std::size_t>(columns_))
        return loadMap_;
    loadKey_ = key;
    loadMapSet_ = true;
    loadMap_.clear();
    for (const DescriptorField& f : fields_)
        for (int c = 0; c < f.numColumns; ++c)
            loadMap_.push_back(table.Find(f.name, c));
    return loadMap_;
}

bool SessionTable::CopyEntryTo(std::size_t entry, CColumnTable& table) {
    const std::size_t rows = rows_[entry];
    const CColumnTable* source = tables_[entry];
    table.SetRows(rows);
    if (!source) {
        // Read from the file, in order: the entries before this one were read already.
        if (!values_ || !masks_ || entry != nextEntry_)
            return false;
        ++nextEntry_;
        const std::size_t cells = rows * columns_;
        const std::vector<int>& map = LoadMapOf(table);
        // A table holding the structure's columns in its order, without room to spare, takes
        // the entry's bytes as they are stored.
        bool direct = std::endian::native == std::endian::little &&
                      table.ColumnCount() == static_cast<int>(map.size()) && table.Stride() == rows;
        for (std::size_t k = 0; k < map.size() && direct; ++k)
            direct = map[k] == static_cast<int>(k);
        double* values = direct ? table.Values() : nullptr;
        std::uint8_t* masks = direct ? table.Masks() : nullptr;
        if (!direct) {
            entryValues_.resize(cells);
            entryMasks_.resize(cells);
            values = entryValues_.data();
            masks = entryMasks_.data();
        }
        try {
            if (cells != 0) {
                if constexpr (std::endian::native == std::endian::little) {
                    values_->Read(values, cells * sizeof(double));
                } else {
                    std::string bytes(cells * sizeof(double), '\0');
                    values_->Read(bytes.data(), bytes.size());
                    ReadDoubles(bytes.data(), values, cells);
                }
                masks_->Read(masks, cells);
            }
        } catch (const ComponentError&) {
            values_.reset();
            masks_.reset();
            table.SetRows(0);
            table.SetRows(rows);
            return false;
        }
        if (direct)
            return true;
        for (std::size_t k = 0; k < map.size() && rows != 0; ++k) {
            if (map[k] < 0)
                continue;
            DoubleArray& column = table.Entry(map[k]).data;
            std::memcpy(column.Data(), entryValues_.data() + k * rows, rows * sizeof(double));
            std::memcpy(column.Mask(), entryMasks_.data() + k * rows, rows);
        }
        return true;
    }
    const std::vector<int>& map = maps_[entryMap_[entry]];
    std::size_t k = 0;
    for (const DescriptorField& f : fields_) {
        for (int c = 0; c < f.numColumns; ++c, ++k) {
            DoubleArray* column = table.Column(f.name, c);
            if (!column || rows == 0)
                continue;
            const int i = map[k];
            const DoubleArray* from = i >= 0 ? &source->Entry(i).data : nullptr;
            const std::size_t have = from ? std::min(from->Count(), rows) : 0;
            if (have != 0) {
                std::memcpy(column->Data(), from->Data(), have * sizeof(double));
                std::memcpy(column->Mask(), from->Mask(), have);
            }
            std::fill(column->Data() + have, column->Data() + rows, kMissingValue);
            std::fill(column->Mask() + have, column->Mask() + rows, kMaskMissing);
        }
    }
    return true;
}

namespace {

// Each column of a table is a heap block of its own: asking for the next entry's blocks while
// one entry is copied lets their fetches overlap instead of stalling one after another.
void PrefetchColumns(const CColumnTable* table, bool masks) {
    // A loaded entry has no table, and its cells already lie in one block.
    if (table == nullptr)
        return;
    // A prefetch is a hint that does not fault on an invalid address, so the pointers of empty
    // columns need no check.
    for (int i = 0; i < table->ColumnCount(); ++i) {
        const DoubleArray& column = table->Entry(i).data;
        if (masks)
            __builtin_prefetch(column.Mask());
        else
            __builtin_prefetch(column.Data());
    }
}

// Gathers small pieces into large writes; a large piece goes to the stream as it is. A table
// is written a column of a few dozen values at a time, so a piece costs a bare copy.
class BufferedStream {
  public:
    // The buffer is left uninitialised, since Flush reads only the first used_ bytes, which Put
    // has filled.
    explicit BufferedStream(StreamWriter& stream)
        : stream_(stream), buffer_(std::make_unique_for_overwrite<char[]>(kSize)) {}
    // Destruction does not flush, so the user has to call Flush before closing the stream or the
    // buffered tail is lost.
    ~BufferedStream() = default;
    BufferedStream(const BufferedStream&) = delete;
    BufferedStream& operator=(const BufferedStream&) = delete;

    void Put(const char* bytes, std::size_t n) {
        if (used_ + n > kSize)
            Flush();
        if (n >= kSize / 4) {
            stream_.Write(std::string_view(bytes, n));
            return;
        }
        std::memcpy(buffer_.get() + used_, bytes, n);
        used_ += n;
    }
    // Doubles little-endian whatever the machine.
    void PutDoubles(const double* values, std::size_t n) {
        if constexpr (std::endian::native == std::endian::little) {
            Put(reinterpret_cast<const char*>(values), n * sizeof(double));
        } else {
            std::string bytes;
            AppendDoubles(bytes, values, n);
            Put(bytes.data(), bytes.size());
        }
    }
    void Flush() {
        if (used_ != 0)
            stream_.Write(std::string_view(buffer_.get(), used_));
        used_ = 0;
    }

  private:
    static constexpr std::size_t kSize = std::size_t{1} << 18;
    StreamWriter& stream_;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

}  // namespace

void SessionTable::WriteValues(StreamWriter& stream) const {
    BufferedStream out(stream);
    std::vector<double> missing;
    for (std::size_t e = 0; e < rows_.size(); ++e) {
        const std::size_t rows = rows_[e];
        if (missing.size() < rows)
            missing.assign(rows, kMissingValue);
        if (!tables_[e]) {
            for (std::uint32_t c = 0; c < columns_; ++c)
                out.PutDoubles(missing.data(), rows);
            continue;
        }
        if (e + 1 < rows_.size())
            PrefetchColumns(tables_[e + 1], false);
        for (const int i : maps_[entryMap_[e]]) {
            const DoubleArray* column = i >= 0 ? &tables_[e]->Entry(i).data : nullptr;
            const std::size_t have = column ? std::min(column->Count(), rows) : 0;
            if (have != 0)
                out.PutDoubles(column->Data(), have);
            if (have != rows)
                out.PutDoubles(missing.data(), rows - have);
        }
    }
    out.Flush();
    stream.Close();
}

void SessionTable::WriteMasks(StreamWriter& stream) const {
    BufferedStream out(stream);
    std::string missing;
    for (std::size_t e = 0; e < rows_.size(); ++e) {
        const std::size_t rows = rows_[e];
        if (missing.size() < rows)
            missing.assign(rows, static_cast<char>(kMaskMissing));
        if (!tables_[e]) {
            for (std::uint32_t c = 0; c < columns_; ++c)
                out.Put(missing.data(), rows);
            continue;
        }
        if (e + 1 < rows_.size())
            PrefetchColumns(tables_[e + 1], true);
        for (const int i : maps_[entryMap_[e]]) {
            const DoubleArray* column = i >= 0 ? &tables_[e]->Entry(i).data : nullptr;
            const std::size_t have = column ? std::min(column->Count(), rows) : 0;
            if (have != 0)
                out.Put(reinterpret_cast<const char*>(column->Mask()), have);
            if (have != rows)
                out.Put(missing.data(), rows - have);
        }
    }
    out.Flush();
    stream.Close();
}

void SessionTable::Save(StorageWriter& storage) const {
    std::string head;
    // The head is 2 + 2 + 4 + 4 + 32 = 44 bytes, the length LoadData insists on. It reads the
    // numbers back at offsets 0, 2, 4 and 8, so their order here is fixed.
    Put16(head, 1);
    Put16(head, static_cast<std::uint16_t>(kind_));
    Put32(head, static_cast<std::uint32_t>(rows_.size()));
    Put32(head, columns_);
    // Cutting to 31 characters before padding to 32 leaves at least one zero at the end.
    std::string name = name_.substr(0, kSessionTableNameSize - 1);
    name.resize(kSessionTableNameSize, '\0');
    head += name;
    storage.WriteStream("Table", head);
    storage.WriteStream(
        "Structure",
        std::string_view(reinterpret_cast<const char*>(structure_.data()), structure_.size()));
    std::string rows;
    rows.reserve(rows_.size() * 4);
    for (std::uint32_t r : rows_)
        Put32(rows, r);
    storage.WriteStream("Rows", rows);
    WriteValues(storage.CreateStream("Values"));
    WriteMasks(storage.CreateStream("Masks"));
}

SessionTable::LoadResult SessionTable::Load(const StorageReader& storage) {
    std::optional<std::string> structure;
    try {
        structure = OptionalStream(storage, "Structure");
    } catch (const ComponentError&) {
        return LoadResult::BadStructure;
    }
    // The structure has to be in place first, because LoadData compares the head and the row
    // counts with columns_.
    if (!structure ||
        !DefineStructure(std::vector<std::uint8_t>(structure->begin(), structure->end()))) {
        return LoadResult::BadStructure;
    }
    try {
        return LoadData(storage);
    } catch (const ComponentError&) {
        return LoadResult::BadData;
    }
}

SessionTable::LoadResult SessionTable::LoadData(const StorageReader& storage) {
    const auto head = OptionalStream(storage, "Table");
    if (!head || head->size() != kSessionTableHeadSize || Get16(head->data()) != 1 ||
        Get16(head->data() + 2) != static_cast<std::uint16_t>(kind_) ||
        Get32(head->data() + 8) != columns_) {
        return LoadResult::BadData;
    }
    const std::uint32_t entries = Get32(head->data() + 4);
    if (kind_ == SessionTableKind::Sample && entries != 1)
        return LoadResult::BadData;
    auto rows = OptionalStream(storage, "Rows");
    if (!rows || rows->size() != static_cast<std::uint64_t>(entries) * 4)
        return LoadResult::BadData;
    const auto values = storage.Find("Values");
    const auto masks = storage.Find("Masks");
    if (!values || !masks || values->kind != ElementKind::Stream ||
        masks->kind != ElementKind::Stream || values->size % sizeof(double) != 0)
        return LoadResult::BadData;
    // Every count is checked against the bytes actually present before anything is sized by
    // it, so no stored number can make the table larger than its file.
    const std::uint64_t available = values->size / sizeof(double);
    std::vector<std::uint32_t> counts;
    std::vector<std::uint64_t> offsets;
    counts.reserve(entries);
    offsets.reserve(entries);
    std::uint64_t total = 0;
    for (std::uint32_t e = 0; e < entries; ++e) {
        const std::uint32_t r = Get32(rows->data() + 4 * static_cast<std::size_t>(e));
        if (r != 0 && columns_ == 0)
            return LoadResult::BadData;
        const std::uint64_t cells = static_cast<std::uint64_t>(r) * columns_;
        if (cells > available - total)
            return LoadResult::BadData;
        offsets.push_back(total);
        counts.push_back(r);
        total += cells;
    }
    if (total != available || masks->size != total)
        return LoadResult::BadData;
    auto valuesIn = storage.OpenStream("Values");
    auto masksIn = storage.OpenStream("Masks");
    if (valuesIn.size() != values->size || masksIn.size() != masks->size)
        return LoadResult::BadData;
    rows_ = std::move(counts);
    offsets_ = std::move(offsets);
    tables_.assign(rows_.size(), nullptr);
    entryMap_.assign(rows_.size(), 0);
    values_.emplace(std::move(valuesIn));
    masks_.emplace(std::move(masksIn));
    nextEntry_ = 0;
    loadMapSet_ = false;
    return LoadResult::Ok;
}

}  // namespace tarvik
