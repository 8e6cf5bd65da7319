#include "components/tree_changes.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// A copy edited apart and committed into a tree that changed meanwhile: the copy's edits land,
// the tree's own changes stay.
TEST(TreeChanges, OnlyTheEditsOfTheCopyLandInTheLiveTree) {
    auto live = Collection::Create();
    live->CreateNode("Standard")->SetItem("PlayStatus", Variant(std::int32_t{0}));
    const auto processing = live->CreateNode("Processing");
    processing->SetItem("SnrThreshold", Variant(3.0));
    processing->SetItem("Old", Variant(1.0));
    const auto matrix = live->CreateNode("XformMat");
    for (int i = 0; i < 4; ++i)
        matrix->SetValueAt(i, Variant(std::int32_t{i}));
    const auto base = live->Clone();

    auto edited = base->Clone();
    edited->At("Processing")->SetItem("SnrThreshold", Variant(5.0));
    edited->At("Processing")->Delete("Old");
    edited->CreateNode("Processing")->CreateNode("ShallowWater")->SetItem("Max", Variant(2.0));
    edited->CreateNode("Empty");
    edited->At("XformMat")->SetValueAt(2, Variant(std::int32_t{9}));

    live->At("Standard")->SetItem("PlayStatus", Variant(std::int32_t{1}));  // meanwhile
    const auto changes = TreeChanges(*base, *edited);
    EXPECT_EQ(changes.size(), 5u);
    ApplyTreeChanges(live, changes);

    EXPECT_EQ(live->At("Standard")->Item("PlayStatus"), Variant(std::int32_t{1}));
    EXPECT_EQ(live->At("Processing"), processing);
    EXPECT_EQ(processing->Item("SnrThreshold"), Variant(5.0));
    EXPECT_FALSE(processing->Has("Old"));
    EXPECT_EQ(processing->At("ShallowWater")->Item("Max"), Variant(2.0));
    EXPECT_TRUE(live->IsNode("Empty"));
    // A node of positional items goes whole.
    EXPECT_TRUE(live->At("XformMat")->DeepEquals(*edited->At("XformMat")));
    EXPECT_TRUE(TreeChanges(*edited, *edited).empty());
    // A value of another type is a change.
    auto typed = edited->Clone();
    typed->At("Processing")->SetItem("SnrThreshold", Variant(std::int32_t{5}));
    EXPECT_EQ(TreeChanges(*edited, *typed).size(), 1u);
}

}  // namespace
}  // namespace tarvik
