/*
 * Writes a session and its attached tables into nested storages, and reads back the root
 * collection while keeping the reader for later. SampleTableStorage works from that reader, so it
 * finds nothing until Load has run, and it does not look at attached tables. The free functions
 * deal with single named elements: saving puts the class id ahead of the encoded bytes,
 * OpenElement separates the two, and LoadCollectionElement decodes the rest.
 */
#include "file/data_session.h"

#include <algorithm>

namespace tarvik {

void DataSession::SetSourceIdentification() {
    const CollectionPtr source = root_->CreateNode("Source");
    source->Reset();
    source->InsertItem(0, "", Variant(std::string("Helvarn")));
    source->InsertItem(1, "", Variant(std::string("Pyrel")));
    source->InsertItem(2, "", Variant(std::string("ORV 750")));
    source->InsertItem(3, "", Variant(std::int32_t{88}));
    source->InsertItem(4, "", Variant(0.0));
}

SessionSampleTables& DataSession::AttachSampleTables(const std::string& name) {
    attached_.emplace_back(name, std::make_unique<SessionSampleTables>());
    // Each pair of tables has its own heap block, so this reference stays valid when later
    // attachments make the vector grow.
    return *attached_.back().second;
}

void DataSession::Save(StorageWriter& storage) const {
    storage.WriteStream(kSessionStreamName, root_->Serialize());
    // Appended entries are read from their column tables here, so those tables must still exist
    // when Save runs.
    for (const auto& [name, tables] : attached_) {
        StorageWriter& sample = storage.CreateStorage(name);
        tables->samples.Save(sample);
        tables->profiles.Save(sample.CreateStorage(kProfileDataName));
    }
}

void DataSession::Load(const StorageReader& storage) {
    // Kept before the root is read, so sample tables can still be opened when the "Session" stream
    // is missing or damaged.
    loadedFrom_ = storage;
    root_ = Collection::Create();
    const auto element = storage.Find(kSessionStreamName);
    if (!element || element->kind != ElementKind::Stream)
        return;
    try {
        // A null result leaves the fresh empty root in place, just as an exception does.
        if (CollectionPtr root = Collection::Deserialize(storage.ReadStream(kSessionStreamName)))
            root_ = std::move(root);
    } catch (const ComponentError&) {
        // A stream that cannot be read leaves the session empty, like a damaged one.
    }
}

std::optional<StorageReader> DataSession::SampleTableStorage(const std::string& name) const {
    if (!loadedFrom_)
        return std::nullopt;
    const auto element = loadedFrom_->Find(name);
    if (!element || element->kind != ElementKind::Storage)
        return std::nullopt;
    return loadedFrom_->OpenStorage(name);
}

std::optional<StoredElement> OpenElement(const StorageReader& parent, const std::string& name) {
    const auto element = parent.Find(name);
    if (!element)
        return std::nullopt;
    StoredElement out;
    if (element->kind == ElementKind::Storage) {
        out.storage = parent.OpenStorage(name);
        out.classId = out.storage->class_id();
        return out;
    }
    std::string bytes = parent.ReadStream(name);
    // A stream of exactly 16 bytes passes and gives an empty body; a shorter one has no complete
    // class id.
    if (bytes.size() < out.classId.size())
        return std::nullopt;
    std::copy_n(bytes.begin(), out.classId.size(), out.classId.begin());
    out.stream = bytes.substr(out.classId.size());
    return out;
}

void SaveCollectionElement(StorageWriter& parent, const std::string& name,
                           const Collection& collection) {
    SaveEncodedCollectionElement(parent, name, collection.Serialize());
}

void SaveEncodedCollectionElement(StorageWriter& parent, const std::string& name,
                                  std::string_view encoded) {
    SaveEncodedCollectionElement(parent, name, std::span<const std::string_view>(&encoded, 1));
}

void SaveEncodedCollectionElement(StorageWriter& parent, const std::string& name,
                                  std::span<const std::string_view> encoded) {
    StreamWriter& stream = parent.CreateStream(name);
    stream.Write(std::string_view(reinterpret_cast<const char*>(kCollectionClassId.data()),
                                  kCollectionClassId.size()));
    for (std::string_view piece : encoded)
        stream.Write(piece);
    stream.Close();
}

CollectionPtr LoadCollectionElement(const StoredElement& element) {
    if (element.classId != kCollectionClassId)
        return nullptr;
    // A collection persists itself into streams only; from a storage its load fails and the
    // object stays empty.
    if (element.storage)
        return Collection::Create();
    CollectionPtr loaded = Collection::Deserialize(element.stream);
    // Null is turned into an empty collection because nullptr already tells the caller that the
    // class id was a different one.
    return loaded ? loaded : Collection::Create();
}

}  // namespace tarvik
