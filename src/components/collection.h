#pragma once
// The settings collection: an ordered tree of named items, each holding a value or a node.
// Names match without regard to (ASCII) case; order is kept; positions are zero-based.
// Nodes are shared references, as the program hands them around and edits them in place;
// Clone makes a deep copy.
//
// Two faces over one tree:
// - the collection operations the program calls on settings, parameters and results
//   (CreateNode, GetItemValue, Item, Has, IsNode, At, InsertItem, Delete, AddNode, Clone,
//   Reset, Count, Name, and the file persistence); a failing call throws ComponentError;
// - the get-or-create access of the instrument system's in-memory trees (Value, Node,
//   ValueAt), where asking for an absent item creates it with the caller's default.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/component_error.h"
#include "components/variant.h"

namespace tarvik {

class Collection;
using CollectionPtr = std::shared_ptr<Collection>;

class Collection {
  public:
    struct Entry {
        std::string name;
        Variant value;
        CollectionPtr node;  // set for a node item; the value is then empty
    };

    static CollectionPtr Create() { return std::make_shared<Collection>(); }

    Collection() = default;
    Collection(const Collection& other) : items_(other.items_) {}
    // An assignment changes the content: it counts as an edit (see Revision).
    Collection& operator=(const Collection& other);

    // --- collection operations ---

    // The node of that name, created empty (and appended) when absent. An existing item of
    // that name that holds a value is turned into an empty node.
    CollectionPtr CreateNode(std::string_view name);

    // The stored value, or def when there is no such item (no failure, nothing created).
    Variant GetItemValue(std::string_view name, const Variant& def) const;
    Variant GetItemValue(int position, const Variant& def) const;

    // Value at a position or of a name; throws when absent.
    Variant Item(int position) const;
    Variant Item(std::string_view name) const;
    // Creates or replaces the named value (a node of that name becomes the value).
    void SetItem(std::string_view name, Variant value);
    // Replaces the value at an existing position.
    void SetItem(int position, Variant value);

    int Count() const { return static_cast<int>(items_.size()); }
    std::string Name(int position) const;
    bool Has(std::string_view name) const { return Find(name) >= 0; }
    bool IsNode(std::string_view name) const;
    bool IsNode(int position) const;

    // The node at a position or of a name; throws when absent or not a node.
    CollectionPtr At(int position) const;
    CollectionPtr At(std::string_view name) const;
    // Stores a node under the name (creating or replacing the item); the node is shared.
    void SetAt(std::string_view name, CollectionPtr node);

    // Inserts before position (position == Count() appends).
    void InsertItem(int position, std::string_view name, Variant value);
    // Removes the item; later positions shift down. Throws when absent.
    void Delete(int position);
    void Delete(std::string_view name);
    // Appends a node under a name (which may be empty or repeat an existing one).
    void AddNode(CollectionPtr node, std::string_view name = {});

    CollectionPtr Clone() const;
    // Makes this tree a deep copy of `source` in place: whoever holds this node (or a child
    // node that `source` also has) keeps seeing the tree, now with the source's content.
    void AssignFrom(const Collection& source);
    void Reset() {
        items_.clear();
        Rewritten();
    }

    // Counts the edits of this node's own items (not those inside its sub-nodes): equal
    // revisions of one node object mean equal items. See TreeStamp for a whole tree.
    std::uint64_t Revision() const { return revision_; }
    // The revision of the last edit other than an item added at the end: while it stays, the
    // items there were then are there still, unchanged.
    std::uint64_t RewriteRevision() const { return rewritten_; }

    // --- get-or-create access ---

    // The stored value; when absent, def is stored and returned.
    Variant Value(std::string_view name, const Variant& def);
    template <class T>
    T Get(std::string_view name, T def) {
        return Value(name, Variant(def)).template As<T>();
    }
    // Read-only typed read with default, creating nothing.
    template <class T>
    T Read(std::string_view name, T def) const {
        const int i = Find(name);
        if (i < 0 || items_[static_cast<std::size_t>(i)].node)
            return def;
        const Variant& v = items_[static_cast<std::size_t>(i)].value;
        if (v.IsEmpty())
            return def;
        return v.template As<T>();
    }
    // Same as CreateNode.
    CollectionPtr Node(std::string_view name) { return CreateNode(name); }
    // Positional values for arrays: ValueAt creates unnamed items up to the position.
    Variant ValueAt(int position, const Variant& def);
    void SetValueAt(int position, Variant value);

    // Items in order (read-only walk).
    const std::vector<Entry>& Items() const { return items_; }
    // Position of a name, or -1.
    int Find(std::string_view name) const;

    // Deep comparison: same names, order, value types, values and nodes.
    bool DeepEquals(const Collection& other) const;

    // --- persistence (the settings file layout, see docs/settings-file-format.md) ---

    // Writes the whole tree; atomically (a crash never leaves a half-written file).
    bool SaveToFile(const std::filesystem::path& path) const;
    // Replaces the tree with the file's content; false (tree unchanged) when the file is
    // missing, truncated or damaged.
    bool ReadFromFile(const std::filesystem::path& path);
    bool SaveToUserFile(std::string_view application, std::string_view file) const;
    bool ReadFromUserFile(std::string_view application, std::string_view file);

    // The encoded bytes of the tree, and the tree from such bytes (nullptr when damaged).
    std::string Serialize() const;
    static CollectionPtr Deserialize(std::string_view bytes);

  private:
    void CheckPosition(int position) const;
    void Rewritten() { rewritten_ = ++revision_; }
    std::vector<Entry> items_;
    std::uint64_t revision_ = 0;
    std::uint64_t rewritten_ = 0;
};

// Encodes trees saved again and again (Serialize's bytes): a node holding only values, whose
// items only grew at the end since it was last encoded, is encoded from where it stopped.
class CollectionEncoder {
  public:
    std::string Serialize(const CollectionPtr& root);
    // The same bytes in pieces, without copying the encoded leaves into one string. The views
    // hold until the next call.
    const std::vector<std::string_view>& Encode(const CollectionPtr& root);

  private:
    // Small bytes gathered between the leaves' bodies.
    class Pieces {
      public:
        void Clear();
        std::string& Small();
        void Add(const std::string& body);
        const std::vector<std::string_view>& Done();

      private:
        void Close();
        std::deque<std::string> small_;
        std::vector<std::string_view> pieces_;
    };
    struct Leaf {
        CollectionPtr node;
        std::uint64_t rewritten = 0;
        std::size_t items = 0;    // items encoded
        std::uint32_t count = 0;  // of them, the ones written
        std::string body;         // their bytes
        std::uint64_t used = 0;   // the last Serialize that met the node
    };
    void Put(Pieces& out, const CollectionPtr& node);
    std::list<Leaf> leaves_;  // a leaf's body stays where it is while pieces point into it
    Pieces pieces_;
    std::uint64_t pass_ = 0;
};

// What a tree holds, told without reading its values: every node object of the tree, in order,
// with its revision. Two stamps of one tree are equal only when no node of it was edited, none
// was put in or taken out in between. The stamp keeps its nodes alive, so no other node can
// take a stamped node's place at its address.
class TreeStamp {
  public:
    TreeStamp() = default;
    explicit TreeStamp(const CollectionPtr& root);
    // The nodes' own items only, not what lies in their sub-nodes: for a reader that never
    // goes below them.
    static TreeStamp OfNodes(const std::vector<CollectionPtr>& nodes);
    bool operator==(const TreeStamp& other) const = default;

  private:
    void Add(const CollectionPtr& node);
    std::vector<std::pair<CollectionPtr, std::uint64_t>> nodes_;
};

// The per-user file of an (application name, file name) pair:
// $XDG_CONFIG_HOME (else ~/.config) / application / file. Creates missing folders.
std::filesystem::path UserFilePath(std::string_view application, std::string_view file);

// Compares two names as the collections do (ASCII case-insensitive).
bool NamesMatch(std::string_view a, std::string_view b);

}  // namespace tarvik

// The in-memory tree of the instrument system object: the same tree type, used through its
// get-or-create face.
namespace HelLib {
using CollectionData = tarvik::Collection;
using CollectionDataPtr = tarvik::CollectionPtr;
}  // namespace HelLib
