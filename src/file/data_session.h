#pragma once
// The data session: the object a measurement file keeps its data in. It holds a root settings
// collection (instrument settings, stations, field settings, source identification) and two
// sample tables, "RawSamples" and "Samples", each with its profile table "ProfileData".
//
// It persists itself into a storage (the "DataSession" element): the stream "Session" holds the
// root collection in the settings file layout, and each attached sample table is a sub-storage
// holding its profile table as the sub-storage "ProfileData". Loading reads the root collection
// at once and the tables when asked for, from the storage it was loaded from.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "components/storage/compound_file.h"
#include "file/data_session_table.h"

namespace tarvik {

// Class ids of the two persistent objects of a measurement file.
inline constexpr ClassId kDataSessionClassId = {0xF5, 0x52, 0xAB, 0xEA, 0xDC, 0x57, 0x2B, 0x48,
                                                0xB9, 0x82, 0x41, 0x64, 0xDC, 0xEB, 0xF0, 0x7D};
inline constexpr ClassId kCollectionClassId = {0xBA, 0xD3, 0xA0, 0x26, 0x59, 0x6E, 0x96, 0x41,
                                               0x93, 0x5F, 0x9B, 0x3D, 0xBD, 0x40, 0x26, 0x52};

inline constexpr const char* kSessionStreamName = "Session";
inline constexpr const char* kProfileDataName = "ProfileData";

// A sample table with the profile table that belongs to it.
struct SessionSampleTables {
    SessionTable samples{SessionTableKind::Sample, "SampleTable"};
    SessionTable profiles{SessionTableKind::Profile, "ProfileTable"};
};

class DataSession {
  public:
    const CollectionPtr& Root() const { return root_; }

    // The source identification: "Helvarn", "Pyrel", "ORV 750", 88 and 0.0, once per session.
    void SetSourceIdentification();

    // Attaches a sample table under a name; the session saves it with its profile table.
    SessionSampleTables& AttachSampleTables(const std::string& name);

    void Save(StorageWriter& storage) const;
    // Reads the root collection; a missing or damaged "Session" stream leaves it empty (the
    // caller finds the nodes it needs missing). Never throws for the stored content.
    void Load(const StorageReader& storage);

    // The stored sample table of that name and its "ProfileData" storage, from the storage the
    // session was loaded from; nullopt when absent.
    std::optional<StorageReader> SampleTableStorage(const std::string& name) const;

  private:
    CollectionPtr root_ = Collection::Create();
    std::vector<std::pair<std::string, std::unique_ptr<SessionSampleTables>>> attached_;
    std::optional<StorageReader> loadedFrom_;
};

// Element persistence: an object is stored under a name either as a sub-storage carrying its
// class id or as a stream that starts with the 16-byte class id.
struct StoredElement {
    ClassId classId{};
    std::optional<StorageReader> storage;  // set for the sub-storage form
    std::string stream;                    // the stream form: the bytes after the class id
};
// The element of that name, opened as a sub-storage or else as a stream; nullopt when there is
// no such element or its class id cannot be read.
std::optional<StoredElement> OpenElement(const StorageReader& parent, const std::string& name);

// A collection stored in the stream form (class id header, then the settings file layout).
void SaveCollectionElement(StorageWriter& parent, const std::string& name,
                           const Collection& collection);
// The same with the collection already encoded (Collection::Serialize's bytes).
void SaveEncodedCollectionElement(StorageWriter& parent, const std::string& name,
                                  std::string_view encoded);
// The same with the encoded bytes in pieces (CollectionEncoder::Encode).
void SaveEncodedCollectionElement(StorageWriter& parent, const std::string& name,
                                  std::span<const std::string_view> encoded);
// The collection of a stored element, nullptr when the element is not a collection. A
// collection whose own content is damaged comes back empty.
CollectionPtr LoadCollectionElement(const StoredElement& element);

}  // namespace tarvik
