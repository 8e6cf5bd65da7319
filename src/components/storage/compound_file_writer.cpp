#include "components/storage/compound_file_writer.h"

#include <fcntl.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "components/atomic_file.h"
#include "components/storage/gsf_library.h"
#include "components/storage/storage_name.h"
#include "components/storage/stream_checksums.h"

namespace tarvik {
namespace storage_detail {

using OutputPtr = std::unique_ptr<GsfOutput, GObjectUnref>;

// Only Open accepts changes. Failed still holds its resources until Discard releases them;
// Committed and Discarded are final.
enum class Phase { Open, Committed, Failed, Discarded };

struct WriterNode {
    OutputPtr output;  // a GsfOutfile for storages
    bool is_storage = false;
    bool open = false;  // streams only
    std::uint64_t size = 0;
    std::set<std::string> child_keys;  // ElementNameKey of each child
    std::string path;                  // from the root, "/"-separated; empty for the root
    std::uint32_t crc = 0;             // of what was written, streams only
};

struct WriterState {
    std::filesystem::path target;
    std::filesystem::path temp;
    AtomicFile atomic;          // the temporary, renamed over the target on commit
    std::FILE* file = nullptr;  // libgsf's stream on a duplicate of the temporary's descriptor
    OutputPtr sink;
    std::deque<WriterNode> nodes;  // nodes.front() is the root; a deque keeps addresses stable
    // Callers hold references to these handles, and a deque does not move its elements when it
    // grows at the end.
    std::deque<StorageWriter> storages;
    std::deque<StreamWriter> streams;
    WriterNode* open_stream = nullptr;
    std::size_t elements = 0;  // below the root
    Phase phase = Phase::Open;

    // A writer dropped without Commit thus cleans up after itself; after Commit this does nothing.
    ~WriterState() { Discard(); }

    void Discard() noexcept;
    void EnsureOpen() const;
    [[noreturn]] void Fail(StorageStatus status, const std::string& what, int error_number = 0);
    void CheckSink(const char* doing);
    WriterNode& AddChild(WriterNode& parent, std::string_view name, bool is_storage);
    GsfOutfile* root() const { return GSF_OUTFILE(nodes.front().output.get()); }
};

namespace {

std::string ErrnoText(int error_number) {
    return std::strerror(error_number);
}

}  // namespace

void WriterState::EnsureOpen() const {
    if (phase != Phase::Open) {
        throw StorageError(StorageStatus::InvalidState,
                           "compound file " + target.string() + " is no longer open for writing");
    }
}

void WriterState::Fail(StorageStatus status, const std::string& what, int error_number) {
    phase = Phase::Failed;
    throw StorageError(status, what, error_number);
}

// libgsf records a failed write on the sink rather than returning it from every call.
void WriterState::CheckSink(const char* doing) {
    const GError* error = gsf_output_error(sink.get());
    if (error == nullptr)
        return;
    const int code = error->code;
    Fail(StorageStatusFromErrno(code, StorageStatus::WriteFault),
         std::string("cannot ") + doing + " " + temp.string() + ": " +
             (code > 0 ? ErrnoText(code) : std::string(error->message ? error->message : "")),
         code > 0 ? code : 0);
}

WriterNode& WriterState::AddChild(WriterNode& parent, std::string_view name, bool is_storage) {
    EnsureOpen();
    CheckElementName(name);
    std::string key = ElementNameKey(name);
    if (parent.child_keys.count(key) != 0) {
        throw StorageError(StorageStatus::AlreadyExists,
                           "element '" + std::string(name) + "' already exists");
    }
    if (!is_storage && open_stream != nullptr) {
        throw StorageError(
            StorageStatus::InvalidState,
            "cannot create stream '" + std::string(name) + "' while another stream is open");
    }
    if (elements >= kMaxElements) {
        throw StorageError(StorageStatus::TooLarge, "a compound file holds at most " +
                                                        std::to_string(kMaxElements) + " elements");
    }
    const std::string owned(name);
    GsfOutput* child = gsf_outfile_new_child(GSF_OUTFILE(parent.output.get()), owned.c_str(),
                                             is_storage ? TRUE : FALSE);
    if (child == nullptr)
        Fail(StorageStatus::WriteFault, "cannot create element '" + owned + "'");
    parent.child_keys.insert(std::move(key));
    ++elements;
    const std::string path = parent.path.empty() ? owned : parent.path + "/" + owned;
    WriterNode& node = nodes.emplace_back();
    node.output.reset(child);
    node.path = path;
    node.is_storage = is_storage;
    node.open = !is_storage;
    if (!is_storage)
        open_stream = &node;
    return node;
}

void WriterState::Discard() noexcept {
    // Makes repeated calls harmless, such as an explicit Discard followed by the destructor.
    // Failed passes on to the cleanup.
    if (phase == Phase::Committed || phase == Phase::Discarded)
        return;
    phase = Phase::Discarded;
    // libgsf finishes whatever is still open on close; it goes to a temporary that is about
    // to be removed, so its result does not matter. An open stream must end before the root,
    // and the root must be closed explicitly: it holds a reference to itself until then.
    if (open_stream != nullptr && open_stream->output)
        gsf_output_close(open_stream->output.get());
    open_stream = nullptr;
    // The root may be closed already when Commit failed in a later step, so it is asked first.
    if (!nodes.empty() && nodes.front().output &&
        !gsf_output_is_closed(nodes.front().output.get())) {
        gsf_output_close(nodes.front().output.get());
    }
    // In reverse order of creation, so children are released before the storages that hold them.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        it->output.reset();
    sink.reset();  // may still flush into the FILE, so before fclose
    // Null when Commit has already closed the stream or Create never got as far as opening it.
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    atomic.Discard();
}

}  // namespace storage_detail

using storage_detail::Phase;
using storage_detail::WriterNode;
using storage_detail::WriterState;

void StreamWriter::Write(std::string_view bytes) {
    file_->EnsureOpen();
    if (!node_->open) {
        throw StorageError(StorageStatus::InvalidState, "stream is closed");
    }
    if (bytes.empty())
        return;
    if (bytes.size() > kMaxStreamSize - node_->size) {
        throw StorageError(StorageStatus::TooLarge, "a stream holds less than 4 GiB");
    }
    const gboolean ok = gsf_output_write(node_->output.get(), bytes.size(),
                                         reinterpret_cast<const guint8*>(bytes.data()));
    file_->CheckSink("write");
    if (!ok)
        file_->Fail(StorageStatus::WriteFault, "cannot write " + file_->temp.string());
    node_->size += bytes.size();
    node_->crc = Crc32(bytes, node_->crc);
}

void StreamWriter::Close() {
    if (!node_->open)
        return;
    // Cleared before libgsf is called, so a close that fails is not tried again and the slot for
    // the open stream is free.
    node_->open = false;
    if (file_->open_stream == node_)
        file_->open_stream = nullptr;
    // After a failure or Discard the libgsf object is left alone; Discard closes it itself and may
    // have released it already.
    if (file_->phase != Phase::Open)
        return;
    const gboolean ok = gsf_output_close(node_->output.get());
    file_->CheckSink("write");
    if (!ok)
        file_->Fail(StorageStatus::WriteFault, "cannot close a stream");
}

bool StreamWriter::is_open() const noexcept {
    return node_->open;
}

std::uint64_t StreamWriter::size() const noexcept {
    return node_->size;
}

StorageWriter& StorageWriter::CreateStorage(std::string_view name) {
    // The node is made first, as the handle refers to it. If AddChild throws, no handle is added.
    WriterNode& node = file_->AddChild(*node_, name, true);
    return file_->storages.emplace_back(*file_, node);
}

StreamWriter& StorageWriter::CreateStream(std::string_view name) {
    WriterNode& node = file_->AddChild(*node_, name, false);
    return file_->streams.emplace_back(*file_, node);
}

// Closes the stream again, so another one can be created right after.
void StorageWriter::WriteStream(std::string_view name, std::string_view bytes) {
    StreamWriter& stream = CreateStream(name);
    stream.Write(bytes);
    stream.Close();
}

void StorageWriter::SetClassId(const ClassId& id) {
    file_->EnsureOpen();
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(node_->output.get()), id.data());
}

CompoundFileWriter::CompoundFileWriter(std::unique_ptr<WriterState> state)
    : state_(std::move(state)) {}
// Defaulted here because moving and destroying the pointer to the state need WriterState to be a
// complete type, and it is defined in this file.
CompoundFileWriter::CompoundFileWriter(CompoundFileWriter&&) noexcept = default;
CompoundFileWriter& CompoundFileWriter::operator=(CompoundFileWriter&&) noexcept = default;
CompoundFileWriter::~CompoundFileWriter() = default;

CompoundFileWriter CompoundFileWriter::Create(const std::filesystem::path& path) {
    storage_detail::InitGsfLibrary();
    auto state = std::make_unique<WriterState>();
    std::string error;
    if (!state->atomic.Open(path, &error)) {
        const int err = errno;
        state->phase = Phase::Discarded;
        throw StorageError(StorageStatusFromErrno(err, StorageStatus::WriteFault),
                           error.empty() ? "cannot create " + path.string() : error, err);
    }
    state->target = state->atomic.target();
    state->temp = state->atomic.temporary();
    const int fd = ::dup(state->atomic.fd());
    if (fd >= 0)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    state->file = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
    if (state->file == nullptr) {
        if (fd >= 0)
            ::close(fd);
        state->Fail(StorageStatus::WriteFault, "cannot create " + path.string());
    }
    state->sink.reset(gsf_output_stdio_new_FILE(state->temp.c_str(), state->file, TRUE));
    if (!state->sink)
        state->Fail(StorageStatus::WriteFault, "cannot create " + path.string());
    GsfOutfile* root = gsf_outfile_msole_new_full(state->sink.get(), kSectorSize, kMiniSectorSize);
    if (root == nullptr)
        state->Fail(StorageStatus::WriteFault, "cannot create " + path.string());
    WriterNode& node = state->nodes.emplace_back();
    node.output.reset(GSF_OUTPUT(root));
    node.is_storage = true;
    state->CheckSink("write");
    state->storages.emplace_back(*state, node);
    return CompoundFileWriter(std::move(state));
}

WriterState& CompoundFileWriter::State() const {
    // The state is null after the writer has been moved from.
    if (!state_)
        throw StorageError(StorageStatus::InvalidState, "compound file writer is empty");
    return *state_;
}

StorageWriter& CompoundFileWriter::Root() {
    WriterState& s = State();
    s.EnsureOpen();
    return s.storages.front();
}

void CompoundFileWriter::Commit() {
    WriterState& s = State();
    s.EnsureOpen();
    if (s.open_stream != nullptr) {
        for (StreamWriter& stream : s.streams) {
            if (stream.is_open())
                stream.Close();
        }
    }
    const gboolean closed = gsf_output_close(s.nodes.front().output.get());
    s.CheckSink("write");
    if (!closed)
        s.Fail(StorageStatus::WriteFault, "cannot finish " + s.temp.string());

    const auto fail_errno = [&s](const char* doing) {
        const int err = errno;
        s.Fail(StorageStatusFromErrno(err, StorageStatus::WriteFault),
               std::string("cannot ") + doing + " " + s.temp.string() + ": " +
                   storage_detail::ErrnoText(err),
               err);
    };
    if (std::fflush(s.file) != 0)
        fail_errno("write");
    const int closed_file = std::fclose(s.file);
    s.file = nullptr;
    if (closed_file != 0)
        fail_errno("close");
    std::string error;
    if (!s.atomic.Commit(&error)) {
        const int err = errno;
        s.Fail(StorageStatusFromErrno(err, StorageStatus::WriteFault), error, err);
    }
    s.phase = Phase::Committed;
    // The nodes and the sink are finished; release them now rather than with the writer.
    for (auto it = s.nodes.rbegin(); it != s.nodes.rend(); ++it)
        it->output.reset();
    s.sink.reset();
}

std::vector<StreamChecksum> CompoundFileWriter::StreamChecksums() const {
    std::vector<StreamChecksum> out;
    for (const WriterNode& node : State().nodes)
        if (!node.is_storage)
            out.push_back({node.path, node.size, node.crc});
    return out;
}

// Does nothing after a successful Commit, so it cannot take back a finished file.
void CompoundFileWriter::Discard() noexcept {
    if (state_)
        state_->Discard();
}

const std::filesystem::path& CompoundFileWriter::path() const {
    return State().target;
}

}  // namespace tarvik
