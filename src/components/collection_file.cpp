// The settings file layout (docs/settings-file-format.md): one node, recursively, little-endian:
// item count (u32); per item: name (text), has-node byte, the sub-node when 1, VARIANT type
// (u16), value as text. A text is a u32 length counting its terminating zero, the characters
// and the zero. Value items that are empty or null are not written. Texts are written as UTF-8;
// read, a text that is not valid UTF-8 is 8-bit text from the field (Windows-1252).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "components/atomic_file.h"
#include "components/collection.h"
#include "components/text_encoding.h"

namespace tarvik {
namespace {

// Deeper nesting than any tree the program makes; a damaged file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Shifting the value out byte by byte gives the same file on machines of either byte order: 513 is
// written as 1, 2, 0, 0.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The length written is that of the cut text plus its zero, so "ab" takes seven bytes: 3, 0, 0, 0,
// 'a', 'b', 0. An empty text still writes length 1 and its zero.
void PutText(std::string& out, std::string_view text) {
    // Texts are zero-terminated on disk: an embedded zero would cut the text on reading.
    const std::string_view t = text.substr(0, text.find('\0'));
    PutU32(out, static_cast<std::uint32_t>(t.size() + 1));
    out.append(t);
    out.push_back('\0');
}

// The count stands before the items, so a first pass works it out. Both passes must skip the same
// items; if they differed, the reader would take the count wrongly and lose its place.
void PutNode(std::string& out, const Collection& node) {
    std::uint32_t count = 0;
    for (const auto& item : node.Items()) {
        if (item.node || !item.value.IsEmpty())
            ++count;
    }
    PutU32(out, count);
    for (const auto& item : node.Items()) {
        if (!item.node && item.value.IsEmpty())
            continue;
        PutText(out, item.name);
        out.push_back(item.node ? 1 : 0);
        if (item.node)
            PutNode(out, *item.node);
        // Type and value text follow a sub-node too; ReadNode expects these fields after every
        // item, whether or not it holds a node.
        PutU16(out, static_cast<std::uint16_t>(item.value.Type()));
        PutText(out, item.value.ToText());
    }
}

// A cursor over bytes it does not own. Every read compares its size with what is left before
// touching the bytes, so pos_ stays at or below the size and the unsigned subtractions cannot
// wrap. After a false the caller must stop: Text may already have moved past its length field.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool U32(std::uint32_t& v) {
        if (bytes_.size() - pos_ < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i) {
            // The step through unsigned char keeps a byte above 0x7F from being sign-extended into
            // the higher bytes.
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i]))
                 << (8 * i);
        }
        pos_ += 4;
        return true;
    }
    bool U16(std::uint16_t& v) {
        if (bytes_.size() - pos_ < 2)
            return false;
        v = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[pos_]) |
                                       (static_cast<unsigned char>(bytes_[pos_ + 1]) << 8));
        pos_ += 2;
        return true;
    }
    bool Byte(unsigned char& v) {
        if (pos_ >= bytes_.size())
            return false;
        v = static_cast<unsigned char>(bytes_[pos_++]);
        return true;
    }
    // The length is checked against what is left before anything is allocated.
    bool Text(std::string& text) {
        std::uint32_t len = 0;
        if (!U32(len))
            return false;
        if (len == 0) {  // tolerated: a text without even its zero
            text.clear();
            return true;
        }
        if (len > bytes_.size() - pos_)
            return false;
        // The length counts the terminating zero, so a last byte other than zero means the length
        // and the characters do not belong together. The zero itself is not copied into the text.
        if (bytes_[pos_ + len - 1] != '\0')
            return false;
        text.assign(bytes_.data() + pos_, len - 1);
        pos_ += len;
        return true;
    }
    std::size_t Left() const { return bytes_.size() - pos_; }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Decides which stored type codes may be turned into a VarType for Variant::FromText. A type added
// to the format must be listed here too, or files holding it are refused whole.
bool IsKnownType(std::uint16_t t) {
    switch (static_cast<VarType>(t)) {
        case VarType::Empty:
        case VarType::Null:
        case VarType::Int16:
        case VarType::Int32:
        case VarType::Double:
        case VarType::Date:
        case VarType::Text:
        case VarType::Bool:
        case VarType::Int8:
        case VarType::UInt8:
        case VarType::UInt16:
        case VarType::UInt32:
            return true;
    }
    return false;
}

// Fills node from the cursor and calls itself for sub-nodes; the root is depth 0, so 64 levels
// below it are accepted. Any false gives up the whole read and may leave node partly filled, which
// is why Deserialize works on a fresh tree.
bool ReadNode(Reader& in, Collection& node, int depth) {
    if (depth > kMaxDepth)
        return false;
    // The item minimum below counts texts of length 0, which Reader::Text accepts, although
    // PutText writes at least five bytes. With 22 bytes left, a count of 2 passes and 3 is refused
    // before the loop starts.
    std::uint32_t count = 0;
    if (!in.U32(count))
        return false;
    // The smallest item takes 4 + 1 + 2 + 4 bytes: a count beyond that is damage.
    if (count > in.Left() / 11)
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        unsigned char has_node = 0;
        if (!in.Text(name) || !in.Byte(has_node) || has_node > 1)
            return false;
        name = StoredTextToUtf8(name);
        CollectionPtr sub;
        if (has_node) {
            sub = Collection::Create();
            if (!ReadNode(in, *sub, depth + 1))
                return false;
        }
        std::uint16_t type = 0;
        std::string text;
        if (!in.U16(type) || !in.Text(text))
            return false;
        // For a node the type and text were read just to move the cursor past them; they are
        // dropped, and the type is not checked.
        if (sub) {
            node.AddNode(sub, name);
            continue;
        }
        if (!IsKnownType(type))
            return false;
        // Names and Text values can hold characters in the older 8-bit form; the other types go to
        // FromText as they were read.
        if (static_cast<VarType>(type) == VarType::Text)
            text = StoredTextToUtf8(text);
        auto value = Variant::FromText(static_cast<VarType>(type), text);
        if (!value)
            return false;
        // Repeated names are kept as written: positional arrays have empty names.
        node.InsertItem(node.Count(), name, std::move(*value));
    }
    return true;
}

}  // namespace

std::string Collection::Serialize() const {
    std::string out;
    PutNode(out, *this);
    return out;
}

void CollectionEncoder::Pieces::Clear() {
    small_.clear();
    pieces_.clear();
}

// The string now open for counts, names and values. The reference must be fetched again after
// anything that may call Close, since later bytes belong in a new string.
std::string& CollectionEncoder::Pieces::Small() {
    if (small_.empty())
        small_.emplace_back();
    return small_.back();
}

// A piece is a view, not a copy, so a string listed in pieces_ must not grow any more; a new empty
// one takes the bytes that follow. An open string that is still empty is kept for use and adds no
// piece.
void CollectionEncoder::Pieces::Close() {
    if (!small_.empty() && !small_.back().empty()) {
        pieces_.emplace_back(small_.back());
        small_.emplace_back();
    }
}

// Closing first keeps the bytes written so far ahead of body. The view refers to the caller's
// string, which has to stay unchanged while the pieces are in use.
void CollectionEncoder::Pieces::Add(const std::string& body) {
    Close();
    if (!body.empty())
        pieces_.emplace_back(body);
}

const std::vector<std::string_view>& CollectionEncoder::Pieces::Done() {
    Close();
    return pieces_;
}

// Joins the pieces into one text of the layout PutNode writes. A null root gives an empty text,
// which Deserialize refuses because even an empty node has a four-byte count.
std::string CollectionEncoder::Serialize(const CollectionPtr& root) {
    std::string out;
    for (std::string_view piece : Encode(root))
        out += piece;
    return out;
}

// Each call is a new pass: Put stamps the leaves it meets with pass_, and those left with an older
// stamp are dropped. The returned views last until the next Encode at most, as that call clears
// the pieces first.
const std::vector<std::string_view>& CollectionEncoder::Encode(const CollectionPtr& root) {
    ++pass_;
    pieces_.Clear();
    if (root)
        Put(pieces_, root);
    // Nodes no longer in the tree are let go.
    std::erase_if(leaves_, [this](const Leaf& l) { return l.used != pass_; });
    return pieces_.Done();
}

// Encodes one node. A node holding values alone becomes a leaf whose item bytes are kept between
// passes, so that a long list which has just grown costs only its new items.
void CollectionEncoder::Put(Pieces& pieces, const CollectionPtr& node) {
    std::string* out = &pieces.Small();
    const auto& items = node->Items();
    auto leaf = std::find_if(leaves_.begin(), leaves_.end(),
                             [&node](const Leaf& l) { return l.node == node; });
    // An unchanged RewriteRevision is taken to mean that the items already encoded are as they
    // were. With 100 items encoded and 103 present, from is 100 and just the last three are looked
    // at and added.
    const bool grown = leaf != leaves_.end() && leaf->rewritten == node->RewriteRevision() &&
                       leaf->items <= items.size();
    const std::size_t from = grown ? leaf->items : 0;
    const bool values = std::none_of(items.begin() + static_cast<std::ptrdiff_t>(from), items.end(),
                                     [](const auto& item) { return item.node; });
    if (!values) {
        // A node holding nodes is encoded whole; its sub-nodes may be leaves of their own.
        if (leaf != leaves_.end())
            leaves_.erase(leaf);
        std::uint32_t count = 0;
        for (const auto& item : items) {
            if (item.node || !item.value.IsEmpty())
                ++count;
        }
        PutU32(*out, count);
        for (const auto& item : items) {
            if (!item.node && item.value.IsEmpty())
                continue;
            PutText(*out, item.name);
            out->push_back(item.node ? 1 : 0);
            if (item.node) {
                Put(pieces, item.node);
                out = &pieces.Small();  // the sub-node may have closed it
            }
            PutU16(*out, static_cast<std::uint16_t>(item.value.Type()));
            PutText(*out, item.value.ToText());
        }
        return;
    }
    // The leaf holds the node pointer itself, so the next pass finds it by identity and not by
    // name.
    if (leaf == leaves_.end()) {
        Leaf added;
        added.node = node;
        leaves_.push_back(std::move(added));
        leaf = std::prev(leaves_.end());
    }
    // A new or rewritten node starts over; appending to the old body would repeat items or keep
    // outdated ones.
    if (!grown) {
        leaf->items = 0;
        leaf->count = 0;
        leaf->body.clear();
    }
    for (std::size_t i = leaf->items; i < items.size(); ++i) {
        if (items[i].value.IsEmpty())
            continue;
        PutText(leaf->body, items[i].name);
        leaf->body.push_back(0);
        PutU16(leaf->body, static_cast<std::uint16_t>(items[i].value.Type()));
        PutText(leaf->body, items[i].value.ToText());
        ++leaf->count;
    }
    // items counts every item examined, the skipped empty ones included, whereas count holds those
    // written. The first tells the next pass where to go on, the second goes into the file.
    leaf->items = items.size();
    leaf->rewritten = node->RewriteRevision();
    leaf->used = pass_;
    // The count lives outside the body because it changes with each added item, while the bytes
    // already in the body can stay.
    PutU32(*out, leaf->count);
    pieces.Add(leaf->body);
}

// Returns either a complete tree or nullptr, never a partly read one. Bytes after the root node
// are not looked at.
CollectionPtr Collection::Deserialize(std::string_view bytes) {
    Reader in(bytes);
    auto tree = Create();
    if (!ReadNode(in, *tree, 0))
        return nullptr;
    return tree;
}

bool Collection::SaveToFile(const std::filesystem::path& path) const {
    if (path.empty())
        return false;
    return WriteFileAtomically(path, Serialize());
}

// The file is read into a tree of its own, and the items are replaced only once all of it was
// understood; on failure the collection keeps what it had.
bool Collection::ReadFromFile(const std::filesystem::path& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    auto tree = Deserialize(bytes);
    if (!tree)
        return false;
    items_ = std::move(tree->items_);
    // The items were replaced, not appended to, and this must be announced: CollectionEncoder
    // reuses a leaf's bytes as long as RewriteRevision stays the same.
    Rewritten();
    return true;
}

// XDG_CONFIG_HOME counts only as an absolute path; otherwise the base is .config below HOME, or
// below the current directory when HOME is unset or empty. The folder is created for reading as
// well as for saving.
std::filesystem::path UserFilePath(std::string_view application, std::string_view file) {
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr && home[0] != '\0' ? home : ".") / ".config";
    }
    const std::filesystem::path folder = base / std::string(application);
    std::error_code ec;
    // Passing ec keeps a failure from throwing; the path is returned in either case.
    std::filesystem::create_directories(folder, ec);
    return folder / std::string(file);
}

// An empty application would place the file directly in the shared configuration folder, and an
// empty file name would leave just the folder.
bool Collection::SaveToUserFile(std::string_view application, std::string_view file) const {
    if (application.empty() || file.empty())
        return false;
    return SaveToFile(UserFilePath(application, file));
}

bool Collection::ReadFromUserFile(std::string_view application, std::string_view file) {
    if (application.empty() || file.empty())
        return false;
    return ReadFromFile(UserFilePath(application, file));
}

}  // namespace tarvik
