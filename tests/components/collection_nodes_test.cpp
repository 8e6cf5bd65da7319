/*
 * Checks the helpers that find or create nodes in a Collection tree, by single name and by
 * slash-separated path. A fixed small tree is built for each test, and the node returned is
 * compared by pointer, so an equal copy would not pass. Item counts taken after the calls show
 * that lookups add nothing and that creation adds just the missing steps.
 */
#include "components/collection_nodes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tarvik {
namespace {

// Settings/Processing/ShallowWater with a value beside each node.
struct Tree {
    // Members are initialised in the order they are declared, so root must stay before processing
    // and processing before shallow; each one is created from the one above it.
    CollectionPtr root = Collection::Create();
    CollectionPtr processing = root->CreateNode("Processing");
    CollectionPtr shallow = processing->CreateNode("ShallowWater");
    Tree() {
        root->SetItem("Version", Variant(std::int32_t{3}));
        processing->SetItem("SnrThreshold", Variant(3.0));
        shallow->SetItem("MaxWaterCells", Variant(std::uint8_t{3}));
    }
};

TEST(CollectionNodes, ChildNodeFindsNodesOnlyAndCreatesNothing) {
    const Tree t;
    // The count is 2 here, Version and Processing. It is compared again after the loop because
    // looking up "Absent" must not add it.
    const int before = t.root->Count();
    const struct {
        std::string_view name;
        const Collection* expected;
    } cases[] = {
        {"Processing", t.processing.get()},
        {"processing", t.processing.get()},  // names match without regard to case
        {"Version", nullptr},                // a value, not a node
        {"Absent", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // The same lookup is made through a reference, a raw pointer and a CollectionPtr, which
        // must agree.
        EXPECT_EQ(ChildNode(*t.root, c.name).get(), c.expected) << c.name;
        EXPECT_EQ(ChildNode(t.root.get(), c.name).get(), c.expected) << c.name;
        EXPECT_EQ(ChildNode(t.root, c.name).get(), c.expected) << c.name;
    }
    EXPECT_EQ(t.root->Count(), before);
    // A null parent, raw or shared, gives null instead of being dereferenced.
    EXPECT_EQ(ChildNode(static_cast<const Collection*>(nullptr), "Processing"), nullptr);
    EXPECT_EQ(ChildNode(CollectionPtr(), "Processing"), nullptr);
}

TEST(CollectionNodes, NodeAtPathWalksSlashSeparatedNames) {
    const Tree t;
    const struct {
        std::string_view path;
        const Collection* expected;
    } cases[] = {
        {"", t.root.get()},
        {"Processing", t.processing.get()},
        {"Processing/ShallowWater", t.shallow.get()},
        {"PROCESSING/shallowwater", t.shallow.get()},
        {"Processing/SnrThreshold", nullptr},  // a value on the way
        {"Processing/Absent", nullptr},
        {"Absent/ShallowWater", nullptr},
        {"Processing/ShallowWater/MaxWaterCells", nullptr},
    };
    // An empty path stands for the starting node itself, whereas ChildNode with an empty name
    // finds nothing in this tree.
    for (const auto& c : cases)
        EXPECT_EQ(NodeAtPath(*t.root, c.path), c.expected) << c.path;
    EXPECT_EQ(t.root->Count(), 2);
    EXPECT_EQ(t.processing->Count(), 2);
}

TEST(CollectionNodes, CreateNodeAtPathKeepsWhatIsThereAndAddsTheRest) {
    const Tree t;
    // A path that exists in full returns the node already there, with its contents untouched.
    EXPECT_EQ(CreateNodeAtPath(t.root, "Processing/ShallowWater"), t.shallow);
    EXPECT_EQ(t.processing->Count(), 2);
    EXPECT_EQ(CreateNodeAtPath(t.root, ""), t.root);

    const CollectionPtr made = CreateNodeAtPath(t.root, "Processing/ProfileExtrapolation/Top");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(NodeAtPath(*t.root, "Processing/ProfileExtrapolation/Top"), made.get());
    // SnrThreshold and ShallowWater were there before; ProfileExtrapolation makes three. Top lies
    // inside it and does not count here.
    EXPECT_EQ(t.processing->Count(), 3);
    EXPECT_EQ(t.shallow->Count(), 1);
}

}  // namespace
}  // namespace tarvik
