/*
 * Builds a compound file from one fixed table of entries. The writer walks the table in order,
 * creates each storage or stream under its parent, and commits at the end. Stream contents are
 * never stored: they are recomputed from size and seed, so a reading test can derive the expected
 * bytes from the same table.
 */
#include "support/compound_file_sample.h"

#include <map>

namespace tarvik::test {
namespace {

ClassId Sequence(std::uint8_t first) {
    ClassId id{};
    for (std::size_t i = 0; i < id.size(); ++i)
        id[i] = static_cast<std::uint8_t>(first + i);
    return id;
}

}  // namespace

std::string PatternBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The shifted terms keep blocks apart: i * 131 alone repeats every 256 bytes. With seed 1,
        // byte 0 is 29 and byte 256 is 0 + 7 + 29 = 36.
        bytes[i] = static_cast<char>((i * 131 + (i >> 8) * 7 + (i >> 16) * 13 + seed * 29) & 0xFF);
    }
    return bytes;
}

ClassId SampleRootClassId() {
    return Sequence(0x00);
}

const std::vector<SampleEntry>& SampleEntries() {
    // A storage must come before its children, because the writer looks up the parent with at(),
    // which throws for a path it has not created yet.
    static const std::vector<SampleEntry> entries = {
        {"DataSession", ElementKind::Storage, 0, 0, Sequence(0x10)},
        {"DataSession/Contents", ElementKind::Stream, 5000, 1, {}},
        {"DataSession/Inner", ElementKind::Storage, 0, 0, Sequence(0xF0)},
        {"DataSession/Inner/Deep", ElementKind::Stream, 100, 2, {}},
        {"CollectionUserJournal", ElementKind::Stream, 0, 0, {}},
        {"Images", ElementKind::Storage, 0, 0, {}},
        {"Images/Small", ElementKind::Stream, 100, 3, {}},
        {"Images/Edge4095", ElementKind::Stream, 4095, 4, {}},
        {"Images/Edge4096", ElementKind::Stream, 4096, 5, {}},
        {"Images/Big", ElementKind::Stream, 1500001, 6, {}},
        {"Huge", ElementKind::Stream, 8 * 1024 * 1024 + 3, 7, {}},
    };
    return entries;
}

void WriteSampleFile(const std::filesystem::path& path) {
    CompoundFileWriter file = CompoundFileWriter::Create(path);
    file.Root().SetClassId(SampleRootClassId());
    std::map<std::string, StorageWriter*> storages{{"", &file.Root()}};
    for (const SampleEntry& e : SampleEntries()) {
        const auto slash = e.path.rfind('/');
        // "Images/Big" gives parent "Images" and name "Big"; "Huge" has no slash, so its parent is
        // "", the key of the root.
        const std::string parent = slash == std::string::npos ? "" : e.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? e.path : e.path.substr(slash + 1);
        StorageWriter& owner = *storages.at(parent);
        if (e.kind == ElementKind::Storage) {
            StorageWriter& s = owner.CreateStorage(name);
            s.SetClassId(e.class_id);
            storages[e.path] = &s;
        } else {
            owner.WriteStream(name, PatternBytes(e.size, e.seed));
        }
    }
    file.Commit();
}

}  // namespace tarvik::test
