#include "components/storage/compound_file_reader.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "components/storage/directory_check.h"
#include "components/storage/gsf_library.h"
#include "components/storage/storage_name.h"
#include "components/storage/stream_checksums.h"

namespace tarvik {
namespace storage_detail {

using InputPtr = std::unique_ptr<GsfInput, GObjectUnref>;

struct ReaderFile {
    std::string bytes;  // the content, when read from memory
    InputPtr source;
    std::uint64_t size = 0;
    // Size and CRC-32 of every stream read whole, by ElementNameKey of its path: checking a
    // file's checksums after reading its content reads nothing twice.
    std::map<std::string, std::pair<std::uint64_t, std::uint32_t>> read_whole;
};

struct ReaderNode {
    std::shared_ptr<ReaderFile> file;  // before infile: the input reads from its bytes
    InputPtr infile;
    std::string name;
    std::string path;  // from the root, "" for the root itself
    // Position i here is libgsf's child index i, so the list must keep libgsf's order and length.
    std::vector<std::string> child_names;
};

struct StreamInput {
    std::shared_ptr<const ReaderNode> node;  // keeps the file open
    InputPtr input;
    std::string name;
    std::string key;  // of the path, for ReaderFile::read_whole
    std::uint64_t size = 0;
    std::uint64_t fetched = 0;    // bytes taken from the file (and into crc)
    std::uint64_t delivered = 0;  // bytes handed to the caller
    std::uint32_t crc = 0;
    // Bytes fetched ahead of the caller: streams read side by side in small pieces (a
    // table's values and masks) would otherwise make the file seek between them each time.
    std::vector<char> ahead;
    std::size_t ahead_at = 0;
};

}  // namespace storage_detail

using storage_detail::InputPtr;
using storage_detail::ReaderFile;
using storage_detail::ReaderNode;
using storage_detail::StreamInput;

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::size_t kReadChunk = 1u << 16;

GsfInfile* AsInfile(const InputPtr& input) {
    return GSF_INFILE(input.get());
}

// libgsf gives a stream inside a compound file the infile type too, with a child count of -1, so
// the type alone does not decide. An empty storage has a count of 0 and still passes.
bool IsStorage(GsfInput* input) {
    return GSF_IS_INFILE(input) && gsf_infile_num_children(GSF_INFILE(input)) >= 0;
}

std::string ChildPath(const ReaderNode& node, const std::string& name) {
    return node.path.empty() ? name : node.path + "/" + name;
}

std::shared_ptr<const ReaderNode> MakeNode(std::shared_ptr<ReaderFile> file, InputPtr infile,
                                           std::string name, std::string path) {
    auto node = std::make_shared<ReaderNode>();
    node->file = std::move(file);
    node->infile = std::move(infile);
    node->name = std::move(name);
    node->path = std::move(path);
    const int count = gsf_infile_num_children(AsInfile(node->infile));
    for (int i = 0; i < count; ++i) {
        const char* child = gsf_infile_name_by_index(AsInfile(node->infile), i);
        node->child_names.emplace_back(child != nullptr ? child : "");
    }
    // Names are looked up without regard to case, so two that read the same would both be
    // listed while only the first could ever be read: such a directory is broken.
    std::vector<std::string> keys;
    keys.reserve(node->child_names.size());
    for (const std::string& n : node->child_names)
        keys.push_back(ElementNameKey(n));
    std::sort(keys.begin(), keys.end());
    const auto same = std::adjacent_find(keys.begin(), keys.end());
    if (same != keys.end()) {
        throw StorageError(StorageStatus::Damaged,
                           "two elements of '" + node->name + "' are named '" + *same + "'");
    }
    return node;
}

// The exact pass runs over the whole list before the caseless one. With children "data" and
// "DATA", asking for "DATA" gives 1, while "Data" matches neither exactly and gives 0, the first
// caseless match.
std::optional<std::size_t> IndexOf(const ReaderNode& node, std::string_view name) {
    const auto& names = node.child_names;
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) {
        it = std::find_if(names.begin(), names.end(),
                          [name](const std::string& n) { return SameElementName(n, name); });
    }
    if (it == names.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - names.begin());
}

// The index must come from IndexOf or a loop over child_names, as it is not checked here. The
// caller owns the result, which is never null.
InputPtr OpenChild(const ReaderNode& node, std::size_t index) {
    InputPtr child(gsf_infile_child_by_index(AsInfile(node.infile), static_cast<int>(index)));
    if (!child) {
        throw StorageError(StorageStatus::Damaged,
                           "element '" + node.child_names[index] + "' cannot be opened");
    }
    return child;
}

Element Describe(const std::string& name, GsfInput* child) {
    Element element;
    element.name = name;
    if (IsStorage(child)) {
        element.kind = ElementKind::Storage;
    } else {
        element.kind = ElementKind::Stream;
        const gsf_off_t size = gsf_input_size(child);
        // A negative size becomes 0 here instead of wrapping to a huge unsigned number.
        element.size = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
    return element;
}

// Also used when the name exists but is of the other kind, so callers cannot tell the two cases
// apart by status.
[[noreturn]] void ThrowNotFound(std::string_view name, const char* kind) {
    throw StorageError(StorageStatus::NotFound,
                       "no " + std::string(kind) + " '" + std::string(name) + "' in the storage");
}

CompoundFileReader OpenSource(std::shared_ptr<ReaderFile> file, const std::string& label) {
    GError* error = nullptr;
    InputPtr root(GSF_INPUT(gsf_infile_msole_new(file->source.get(), &error)));
    if (!root) {
        std::string what = label + " is damaged";
        if (error != nullptr) {
            if (error->message != nullptr)
                what += std::string(": ") + error->message;
            g_error_free(error);
        }
        throw StorageError(StorageStatus::Damaged, what);
    }
    const std::uint64_t size = file->size;
    return CompoundFileReader(
        StorageReader(MakeNode(std::move(file), std::move(root), "Root Entry", "")), size);
}

// The size test comes first so that a shorter input, say 5 bytes, is refused without comparing
// bytes that were not there.
bool HasSignature(const unsigned char* bytes, std::uint64_t size) {
    return size >= sizeof kSignature && std::memcmp(bytes, kSignature, sizeof kSignature) == 0;
}

}  // namespace

std::string StorageReader::name() const {
    return node_->name;
}

ClassId StorageReader::class_id() const {
    ClassId id{};
    if (!gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(node_->infile.get()), id.data())) {
        // Gives zeros whatever the failed call left in the buffer.
        id.fill(0);
    }
    return id;
}

// Opens the children one after another to learn kind and size, and releases each before the next.
// The cost therefore grows with the number of elements; Find opens just one.
std::vector<Element> StorageReader::Elements() const {
    std::vector<Element> elements;
    elements.reserve(node_->child_names.size());
    for (std::size_t i = 0; i < node_->child_names.size(); ++i) {
        InputPtr child = OpenChild(*node_, i);
        elements.push_back(Describe(node_->child_names[i], child.get()));
    }
    return elements;
}

std::optional<Element> StorageReader::Find(std::string_view name) const {
    const auto index = IndexOf(*node_, name);
    if (!index)
        return std::nullopt;
    InputPtr child = OpenChild(*node_, *index);
    return Describe(node_->child_names[*index], child.get());
}

StorageReader StorageReader::OpenStorage(std::string_view name) const {
    const auto index = IndexOf(*node_, name);
    if (!index)
        ThrowNotFound(name, "storage");
    InputPtr child = OpenChild(*node_, *index);
    if (!IsStorage(child.get()))
        ThrowNotFound(name, "storage");
    const std::string& child_name = node_->child_names[*index];
    return StorageReader(
        MakeNode(node_->file, std::move(child), child_name, ChildPath(*node_, child_name)));
}

StreamReader StorageReader::OpenStream(std::string_view name) const {
    const auto index = IndexOf(*node_, name);
    if (!index)
        ThrowNotFound(name, "stream");
    InputPtr child = OpenChild(*node_, *index);
    if (IsStorage(child.get()))
        ThrowNotFound(name, "stream");
    const gsf_off_t stated = gsf_input_size(child.get());
    // A damaged directory may state any size; no stream is larger than its file.
    if (stated < 0 || static_cast<std::uint64_t>(stated) > node_->file->size) {
        throw StorageError(StorageStatus::Damaged,
                           "stream '" + std::string(name) + "' states a size beyond the file");
    }
    auto input = std::make_shared<StreamInput>();
    input->node = node_;
    input->input = std::move(child);
    input->name = node_->child_names[*index];
    input->key = ElementNameKey(ChildPath(*node_, input->name));
    input->size = static_cast<std::uint64_t>(stated);
    return StreamReader(std::move(input));
}

std::string StorageReader::ReadStream(std::string_view name) const {
    StreamReader stream = OpenStream(name);
    std::string bytes(static_cast<std::size_t>(stream.size()), '\0');
    stream.Read(bytes.data(), bytes.size());
    return bytes;
}

StreamChecksum StorageReader::Checksum(std::string_view name) const {
    StreamReader stream = OpenStream(name);
    StreamChecksum out{ChildPath(*node_, stream.input_->name), stream.size(), 0};
    const auto& known = node_->file->read_whole;
    if (const auto it = known.find(stream.input_->key);
        it != known.end() && it->second.first == stream.size()) {
        out.crc = it->second.second;
        return out;
    }
    std::array<char, kReadChunk> chunk;
    while (stream.left() != 0) {
        const auto n =
            static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), stream.left()));
        stream.Read(chunk.data(), n);
    }
    out.crc = stream.input_->crc;
    return out;
}

std::uint64_t StreamReader::size() const noexcept {
    return input_->size;
}

std::uint64_t StreamReader::left() const noexcept {
    return input_->size - input_->delivered;
}

namespace {

// The next n bytes of the stream from the file into out.
void Fetch(StreamInput& in, char* out, std::size_t n) {
    for (std::size_t done = 0; done < n;) {
        const std::size_t k = std::min(kReadChunk, n - done);
        if (gsf_input_read(in.input.get(), k, reinterpret_cast<guint8*>(out + done)) == nullptr)
            throw StorageError(StorageStatus::Damaged, "stream '" + in.name + "' is cut short");
        done += k;
    }
    in.crc = Crc32(std::string_view(out, n), in.crc);
    in.fetched += n;
    if (in.fetched == in.size)
        in.node->file->read_whole[in.key] = {in.size, in.crc};
}

}  // namespace

void StreamReader::Read(void* out, std::size_t n) {
    StreamInput& in = *input_;
    if (n > left()) {
        throw StorageError(StorageStatus::Damaged,
                           "stream '" + in.name + "' holds fewer bytes than asked for");
    }
    auto* bytes = static_cast<char*>(out);
    while (n != 0) {
        if (in.ahead_at < in.ahead.size()) {
            const std::size_t k = std::min(n, in.ahead.size() - in.ahead_at);
            std::memcpy(bytes, in.ahead.data() + in.ahead_at, k);
            in.ahead_at += k;
            in.delivered += k;
            bytes += k;
            n -= k;
            continue;
        }
        if (n >= kReadChunk) {
            Fetch(in, bytes, n);
            in.delivered += n;
            return;
        }
        const auto k =
            static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, in.size - in.fetched));
        in.ahead.resize(k);
        in.ahead_at = 0;
        Fetch(in, in.ahead.data(), k);
    }
}

CompoundFileReader CompoundFileReader::Open(const std::filesystem::path& path) {
    storage_detail::InitGsfLibrary();
    // Non-blocking so that a FIFO or device under that name cannot stall the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        throw StorageError(StorageStatusFromErrno(err, StorageStatus::ReadFault),
                           "cannot open " + path.string() + ": " + std::strerror(err), err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw StorageError(StorageStatus::NotCompoundFile, path.string() + " is not a file");
    }
    unsigned char head[sizeof kSignature] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    if (got < 0) {
        const int err = errno;
        ::close(fd);
        throw StorageError(StorageStatusFromErrno(err, StorageStatus::ReadFault),
                           "cannot read " + path.string() + ": " + std::strerror(err), err);
    }
    if (!HasSignature(head, static_cast<std::uint64_t>(got))) {
        ::close(fd);
        throw StorageError(StorageStatus::NotCompoundFile,
                           path.string() + " is not a compound file");
    }
    try {
        CheckDirectoryShape(
            [fd](std::uint64_t offset, void* out, std::size_t n) {
                return ::pread(fd, out, n, static_cast<off_t>(offset)) == static_cast<ssize_t>(n);
            },
            static_cast<std::uint64_t>(st.st_size));
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, "rb");
    if (stream == nullptr) {
        ::close(fd);
        throw StorageError(StorageStatus::ReadFault, "cannot read " + path.string());
    }
    // libgsf reads a stream a 512-byte sector at a time: a larger buffer takes the sectors of
    // a stream's run with one system call.
    std::setvbuf(stream, nullptr, _IOFBF, kReadChunk);
    auto file = std::make_shared<ReaderFile>();
    file->size = static_cast<std::uint64_t>(st.st_size);
    file->source.reset(gsf_input_stdio_new_FILE(path.c_str(), stream, FALSE));
    if (!file->source) {
        std::fclose(stream);
        throw StorageError(StorageStatus::ReadFault, "cannot read " + path.string());
    }
    return OpenSource(std::move(file), path.string());
}

CompoundFileReader CompoundFileReader::FromBytes(std::string bytes) {
    storage_detail::InitGsfLibrary();
    auto file = std::make_shared<ReaderFile>();
    // Moved into its final place before any pointer is taken. A short string keeps its characters
    // inside the object, so moving it later would leave libgsf with a stale address.
    file->bytes = std::move(bytes);
    file->size = file->bytes.size();
    if (!HasSignature(reinterpret_cast<const unsigned char*>(file->bytes.data()), file->size)) {
        throw StorageError(StorageStatus::NotCompoundFile, "data is not a compound file");
    }
    const std::string& held = file->bytes;
    CheckDirectoryShape(
        [&held](std::uint64_t offset, void* out, std::size_t n) {
            // Compares by subtraction because offset + n could wrap around. With 1000 bytes held,
            // offset 990 and n 20, only 10 remain and the read is refused.
            if (offset > held.size() || n > held.size() - offset)
                return false;
            std::memcpy(out, held.data() + offset, n);
            return true;
        },
        file->size);
    // FALSE keeps ownership of the buffer with ReaderFile; libgsf reads it in place and does not
    // free it.
    file->source.reset(gsf_input_memory_new(reinterpret_cast<const guint8*>(file->bytes.data()),
                                            static_cast<gsf_off_t>(file->size), FALSE));
    if (!file->source)
        throw StorageError(StorageStatus::ReadFault, "cannot read data");
    return OpenSource(std::move(file), "data");
}

}  // namespace tarvik
