#pragma once
// Reading a compound file. Opening checks the header and the directory; every element is
// then reached by name from its storage. Whatever the file holds, reading either succeeds or
// throws StorageError: NotFound for a missing file or element, NotCompoundFile for a file
// without a compound-file header, Damaged for a broken structure, ReadFault or AccessDenied
// when the operating system refuses. A stream is never read beyond the size of the file.
//
// Readers are cheap to copy; a StorageReader keeps its file open for as long as it lives.
// Not for use from several threads at once.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/storage/storage_error.h"
#include "components/storage/storage_types.h"

namespace tarvik {

namespace storage_detail {
struct ReaderNode;
struct StreamInput;
}  // namespace storage_detail

// One stream read piece by piece from its start, without holding its whole content. It keeps
// its file open for as long as it lives.
class StreamReader {
  public:
    std::uint64_t size() const noexcept;
    // Bytes not read yet.
    std::uint64_t left() const noexcept;
    // The next n bytes into out; Damaged when fewer are left or the file ends before them.
    void Read(void* out, std::size_t n);

  private:
    friend class StorageReader;
    explicit StreamReader(std::shared_ptr<storage_detail::StreamInput> input)
        : input_(std::move(input)) {}
    std::shared_ptr<storage_detail::StreamInput> input_;
};

class StorageReader {
  public:
    explicit StorageReader(std::shared_ptr<const storage_detail::ReaderNode> node)
        : node_(std::move(node)) {}

    // The storage's own name ("Root Entry" for the root).
    std::string name() const;
    ClassId class_id() const;

    // The elements in stored order, with their kinds and stream sizes. Damaged when one of
    // them cannot be opened.
    std::vector<Element> Elements() const;

    // The element of that name: an exact match first, else one equal without regard to case.
    std::optional<Element> Find(std::string_view name) const;

    // A sub-storage; NotFound when there is none of that name or the element is a stream.
    StorageReader OpenStorage(std::string_view name) const;

    // The whole content of a stream; NotFound when there is none of that name or the element
    // is a storage.
    std::string ReadStream(std::string_view name) const;
    // The stream for reading piece by piece; NotFound as for ReadStream.
    StreamReader OpenStream(std::string_view name) const;

    // The size and CRC-32 of a stream's content (path from the root); a stream read whole
    // from this file before, by ReadStream or a StreamReader, is not read again.
    StreamChecksum Checksum(std::string_view name) const;

  private:
    std::shared_ptr<const storage_detail::ReaderNode> node_;
};

class CompoundFileReader {
  public:
    // Opens a file for reading.
    static CompoundFileReader Open(const std::filesystem::path& path);
    // Reads a compound file held in memory.
    static CompoundFileReader FromBytes(std::string bytes);

    CompoundFileReader(StorageReader root, std::uint64_t file_size)
        : root_(std::move(root)), file_size_(file_size) {}

    const StorageReader& Root() const noexcept { return root_; }
    std::uint64_t file_size() const noexcept { return file_size_; }

  private:
    StorageReader root_;
    std::uint64_t file_size_;
};

}  // namespace tarvik
