#pragma once
// Writing a compound file. Everything goes to a temporary file beside the target; Commit()
// finishes the file, flushes it to disk and renames it over the target, so an existing file
// stays intact until the new one is complete. A writer destroyed without a successful
// Commit() removes its temporary and leaves the target as it was.
//
//     CompoundFileWriter file = CompoundFileWriter::Create(path);
//     StorageWriter& session = file.Root().CreateStorage("DataSession");
//     session.SetClassId(id);
//     session.WriteStream("Contents", bytes);
//     file.Commit();
//
// The StorageWriter and StreamWriter references handed out stay valid while the
// CompoundFileWriter lives. One stream is open at a time: close it (or let WriteStream do it)
// before creating the next. Names follow CheckElementName() and are unique within their
// storage without regard to case. Every failure throws StorageError; after a failed write or
// commit the writer only refuses (InvalidState) and, when destroyed, discards.
// Not for use from several threads at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "components/storage/storage_error.h"
#include "components/storage/storage_types.h"

namespace tarvik {

namespace storage_detail {
struct WriterState;
struct WriterNode;
}  // namespace storage_detail

class StreamWriter {
  public:
    // Appends bytes; the stream stays below kMaxStreamSize (TooLarge otherwise).
    void Write(std::string_view bytes);
    // Ends the stream; closing a closed stream does nothing.
    void Close();
    bool is_open() const noexcept;
    std::uint64_t size() const noexcept;

    StreamWriter(storage_detail::WriterState& file, storage_detail::WriterNode& node)
        : file_(&file), node_(&node) {}
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

  private:
    storage_detail::WriterState* file_;
    storage_detail::WriterNode* node_;
};

class StorageWriter {
  public:
    // A new sub-storage of this storage.
    StorageWriter& CreateStorage(std::string_view name);
    // A new stream of this storage, open for writing.
    StreamWriter& CreateStream(std::string_view name);
    // A new stream with the given content, closed again.
    void WriteStream(std::string_view name, std::string_view bytes);
    // The class id stored with this storage (all zero unless set).
    void SetClassId(const ClassId& id);

    StorageWriter(storage_detail::WriterState& file, storage_detail::WriterNode& node)
        : file_(&file), node_(&node) {}
    StorageWriter(const StorageWriter&) = delete;
    StorageWriter& operator=(const StorageWriter&) = delete;

  private:
    storage_detail::WriterState* file_;
    storage_detail::WriterNode* node_;
};

class CompoundFileWriter {
  public:
    // Starts a new compound file that will replace the file at path (or create it) on
    // Commit(). Fails when no temporary can be made in the target's folder, or the target
    // exists and is not a regular file.
    static CompoundFileWriter Create(const std::filesystem::path& path);

    CompoundFileWriter(CompoundFileWriter&&) noexcept;
    CompoundFileWriter& operator=(CompoundFileWriter&&) noexcept;
    ~CompoundFileWriter();

    StorageWriter& Root();

    // Closes an open stream, writes the directory and allocation tables, flushes the
    // temporary to disk and renames it over the target. Once only.
    void Commit();

    // Every stream created so far, in creation order, with the size and checksum of what was
    // written into it (for the list of stream_checksums.h).
    std::vector<StreamChecksum> StreamChecksums() const;

    // Abandons the file now: the temporary is removed and the target left as it was.
    void Discard() noexcept;

    // The file that Commit() replaces.
    const std::filesystem::path& path() const;

  private:
    explicit CompoundFileWriter(std::unique_ptr<storage_detail::WriterState> state);
    storage_detail::WriterState& State() const;  // InvalidState once moved from
    std::unique_ptr<storage_detail::WriterState> state_;
};

}  // namespace tarvik
