#include "components/collection.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/test_dir.h"

namespace tarvik {
namespace {

TEST(Collection, NamesMatchWithoutCaseAndKeepOrder) {
    auto c = Collection::Create();
    c->SetItem("Beta", Variant(std::int32_t{2}));
    c->SetItem("alpha", Variant(1.5));
    c->SetItem("BETA", Variant("two"));  // replaces in place
    ASSERT_EQ(c->Count(), 2);
    // Replacing a value under another spelling keeps both the position and the first spelling, so
    // "BETA" changes the value of "Beta" at index 0.
    EXPECT_EQ(c->Name(0), "Beta");
    EXPECT_EQ(c->Item("beta"), Variant("two"));
    EXPECT_EQ(c->Item(1), Variant(1.5));
    EXPECT_TRUE(c->Has("ALPHA"));
    EXPECT_FALSE(c->Has("gamma"));
}

TEST(Collection, GetItemValueGivesDefaultWithoutCreating) {
    auto c = Collection::Create();
    EXPECT_EQ(c->GetItemValue("Missing", Variant(std::uint8_t{1})), Variant(std::uint8_t{1}));
    EXPECT_EQ(c->Count(), 0);
    c->CreateNode("Node");
    // A node is not a value: the default comes back.
    EXPECT_EQ(c->GetItemValue("Node", Variant(7.0)), Variant(7.0));
    // A position past the end is treated like a missing name and gives the default, while Item
    // with such a position throws.
    EXPECT_EQ(c->GetItemValue(5, Variant("x")), Variant("x"));
}

TEST(Collection, GetOrCreateStoresTheDefault) {
    HelLib::CollectionData d;
    // Unlike GetItemValue, Get stores the default under the missing name. The template argument
    // decides the stored type, so the plain int 3 is kept as Int16.
    EXPECT_EQ(d.Get<std::int16_t>("Frequency", 3), 3);
    ASSERT_TRUE(d.Has("Frequency"));
    EXPECT_EQ(d.Item("Frequency").Type(), VarType::Int16);
    d.SetItem("Frequency", Variant(std::int16_t{5}));
    EXPECT_EQ(d.Get<std::int16_t>("Frequency", 3), 5);
    // The collection holds one item here, so writing position 2 also has to fill position 1, and
    // the count goes from 1 to 3.
    d.SetValueAt(2, Variant(9.0));
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.ValueAt(2, Variant(0.0)), Variant(9.0));
}

TEST(Collection, CreateNodeReturnsTheSameSharedNode) {
    auto c = Collection::Create();
    auto a = c->CreateNode("Display");
    a->SetItem("UnitSystem", Variant(std::uint8_t{0}));
    auto b = c->CreateNode("display");
    // Both are handles to one node: the second CreateNode finds "Display" without regard to case
    // and returns it with its contents. Code that calls CreateNode on an existing name therefore
    // loses nothing.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(c->IsNode("Display"));
    EXPECT_EQ(c->At("DISPLAY")->Item("UnitSystem"), Variant(std::uint8_t{0}));
    EXPECT_EQ(c->At(0), a);
}

TEST(Collection, InsertDeleteAndPositions) {
    auto c = Collection::Create();
    c->SetItem("a", Variant(1));
    c->SetItem("c", Variant(3));
    c->InsertItem(1, "b", Variant(2));
    // Position 3 equals the count at this point, which is allowed and appends. Position 9 further
    // down lies beyond the end and throws.
    c->InsertItem(3, "d", Variant(4));
    ASSERT_EQ(c->Count(), 4);
    EXPECT_EQ(c->Name(1), "b");
    // Deleting moves the later items down: a, b, c, d becomes b, c, d, and deleting "D" then
    // leaves b, c.
    c->Delete(0);
    EXPECT_EQ(c->Name(0), "b");
    c->Delete("D");
    EXPECT_EQ(c->Count(), 2);
    EXPECT_THROW(c->Delete(5), ComponentError);
    EXPECT_THROW(c->Delete("zz"), ComponentError);
    EXPECT_THROW(c->InsertItem(9, "x", Variant(1)), ComponentError);
    // With two items left, 2 is the first position out of range.
    EXPECT_THROW(c->Item(2), ComponentError);
    EXPECT_THROW(c->At("b"), ComponentError);  // a value, not a node
}

TEST(Collection, CloneIsDeep) {
    auto c = Collection::Create();
    c->CreateNode("N")->SetItem("v", Variant(1.0));
    auto copy = c->Clone();
    // The edit goes through a nested node because a shallow copy would share that node and change
    // the original as well.
    copy->At("N")->SetItem("v", Variant(2.0));
    EXPECT_EQ(c->At("N")->Item("v"), Variant(1.0));
    EXPECT_FALSE(c->DeepEquals(*copy));
    c->Reset();
    EXPECT_EQ(c->Count(), 0);
}

// Whoever holds the root or a child node that both trees have keeps seeing the tree after the
// assignment, which is then a deep copy: a later edit of the source does not show through.
TEST(Collection, AssignFromKeepsTheNodesAndCopiesDeep) {
    auto live = Collection::Create();
    live->SetItem("Gone", Variant(1.0));
    const auto setup = live->CreateNode("Setup");
    setup->SetItem("NumberOfCells", Variant(std::int32_t{10}));
    live->CreateNode("Dropped");
    auto edited = live->Clone();
    edited->Delete("Gone");
    edited->Delete("Dropped");
    edited->At("Setup")->SetItem("NumberOfCells", Variant(std::int32_t{15}));
    edited->CreateNode("New")->SetItem("v", Variant(2.0));

    const auto revision = live->Revision();
    live->AssignFrom(*edited);
    EXPECT_TRUE(live->DeepEquals(*edited));
    EXPECT_EQ(live->At("Setup"), setup);
    EXPECT_EQ(setup->Item("NumberOfCells"), Variant(std::int32_t{15}));
    EXPECT_NE(live->At("New"), edited->At("New"));
    edited->At("New")->SetItem("v", Variant(3.0));
    EXPECT_EQ(live->At("New")->Item("v"), Variant(2.0));
    EXPECT_NE(live->Revision(), revision);
    live->AssignFrom(*live);
    EXPECT_EQ(live->Count(), 2);  // assigned from itself: unchanged
}

// Builds a tree with the limits of the integer types, doubles that are hard to carry as text, a
// date, an empty node, a nested one and unnamed items. The round-trip tests compare against it, so
// a new value type needs an entry here to be covered by them.
CollectionPtr EveryType() {
    auto c = Collection::Create();
    c->SetItem("Text", Variant("Demo Creek, \"north\" bank"));
    c->SetItem("I8", Variant(std::int8_t{-128}));
    c->SetItem("U8", Variant(std::uint8_t{255}));
    c->SetItem("I16", Variant(std::int16_t{-32768}));
    c->SetItem("U16", Variant(std::uint16_t{65535}));
    // Written as a subtraction because 2147483648 does not fit a 32-bit int literal that could
    // then be negated.
    c->SetItem("I32", Variant(std::int32_t{-2147483647 - 1}));
    c->SetItem("U32", Variant(std::uint32_t{4294967295u}));
    // The sum is 0.30000000000000004, not 0.3, so text with too few digits would not read back to
    // the same double.
    c->SetItem("Double", Variant(0.1 + 0.2));
    c->SetItem("Tiny", Variant(4.9e-324));
    c->SetItem("NegZero", Variant(-0.0));
    c->SetItem("True", Variant(true));
    c->SetItem("False", Variant(false));
    c->SetItem("Date", Variant(AutomationDate{39265.378472222219}));
    auto n = c->CreateNode("Nested");
    n->CreateNode("Empty");
    n->CreateNode("Deeper")->SetItem("Azimuth", Variant(271.25));
    // Writing at the position equal to the count appends an item without a name.
    c->SetValueAt(c->Count(), Variant(1.0));  // unnamed positional items
    c->SetValueAt(c->Count(), Variant(2.0));
    return c;
}

// A stamp tells whether anything in a tree changed without reading its values: every kind of
// edit, at any depth, and any node put in or taken out, gives another stamp.
TEST(TreeStamp, ChangesWithEveryEditAnywhereInTheTree) {
    auto root = Collection::Create();
    const auto fill = [](const CollectionPtr& tree) {
        tree->SetItem("a", Variant(1.0));
        const CollectionPtr inner = tree->CreateNode("inner");
        inner->SetItem("b", Variant(std::int32_t{2}));
        inner->CreateNode("deep")->SetItem("c", Variant("x"));
    };
    fill(root);
    // The edits take the tree as a parameter because each one runs on a newly filled tree, so none
    // hides the effect of another. Value and ValueAt are listed although they look like reads: for
    // a missing name or position they store the default and so change the tree.
    const std::vector<std::function<void(const CollectionPtr&)>> edits = {
        [](const CollectionPtr& t) { t->SetItem("a", Variant(1.0)); },  // the same value again
        [](const CollectionPtr& t) { t->SetItem(0, Variant(2.0)); },
        [](const CollectionPtr& t) { t->At("inner")->At("deep")->SetItem("c", Variant("y")); },
        [](const CollectionPtr& t) { t->At("inner")->InsertItem(0, "z", Variant(0.0)); },
        [](const CollectionPtr& t) { t->At("inner")->Delete("b"); },
        [](const CollectionPtr& t) { t->At("inner")->At("deep")->Reset(); },
        [](const CollectionPtr& t) { t->At("inner")->SetAt("deep", Collection::Create()); },
        [](const CollectionPtr& t) { t->AddNode(Collection::Create(), "more"); },
        [](const CollectionPtr& t) { t->CreateNode("a"); },
        [](const CollectionPtr& t) { t->At("inner")->Value("new", Variant(1.0)); },
        [](const CollectionPtr& t) { t->At("inner")->ValueAt(5, Variant(1.0)); },
        [](const CollectionPtr& t) { t->At("inner")->SetValueAt(0, Variant(4.0)); },
        [](const CollectionPtr& t) { *t->At("inner") = *Collection::Create(); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        auto tree = Collection::Create();
        fill(tree);
        // The stamp is compared twice before the edit, at once and after some reads, so that the
        // difference found afterwards can come from the edit alone.
        const TreeStamp before(tree);
        EXPECT_EQ(TreeStamp(tree), before) << "edit " << i;
        // Reading creates nothing and changes nothing.
        (void)tree->At("inner")->GetItemValue("b", Variant());
        (void)tree->Find("a");
        EXPECT_EQ(TreeStamp(tree), before) << "edit " << i;
        edits[i](tree);
        EXPECT_NE(TreeStamp(tree), before) << "edit " << i;
    }
    // Another tree of equal content is another tree.
    auto twin = Collection::Create();
    fill(twin);
    EXPECT_TRUE(twin->DeepEquals(*root));
    // Equal content is not enough for equal stamps: a stamp kept from one tree cannot be mistaken
    // for that of another.
    EXPECT_NE(TreeStamp(twin), TreeStamp(root));
}

// Encoded again after each edit, a tree gives the bytes of a fresh encoding: whether its
// nodes only grew at their end (encoded from where they stopped) or were edited otherwise.
TEST(CollectionEncoder, EveryEncodingEqualsAFreshOne) {
    auto root = Collection::Create();
    // The entry has an empty name, and so does the clone added later; the edits reach that clone
    // by position, as root->At(1).
    const CollectionPtr entry = root->CreateNode("");
    const CollectionPtr rows = entry->CreateNode("SampleData")->CreateNode("UserWaterDepth");
    // These edits build on one another, so their order matters. The clone is taken while rows
    // holds six items, and being deep it still has them after rows is reset; the assignment near
    // the end copies them back, and the last edit removes the clone.
    const std::vector<std::function<void()>> edits = {
        [&] { rows->InsertItem(rows->Count(), "0", Variant(1.5)); },
        [&] { rows->InsertItem(rows->Count(), "1", Variant(2.5)); },
        [&] { rows->SetItem("2", Variant(std::int32_t{3})); },
        [&] { rows->InsertItem(rows->Count(), "empty", Variant()); },  // not written
        [&] { rows->SetItem(0, Variant(9.0)); },                       // in place
        [&] { rows->InsertItem(rows->Count(), "3", Variant(4.0)); },
        [&] { rows->InsertItem(1, "between", Variant(5.0)); },
        [&] { rows->Delete(0); },
        [&] { rows->SetItem("1", Variant("text")); },
        [&] { rows->CreateNode("sub")->SetItem("x", Variant(1.0)); },  // now holds a node
        [&] { rows->At("sub")->SetItem("y", Variant(2.0)); },
        [&] { rows->Delete("sub"); },
        [&] { rows->InsertItem(rows->Count(), "4", Variant(6.0)); },
        [&] { entry->SetItem("Date", Variant(AutomationDate{45000.5})); },
        [&] { root->AddNode(entry->Clone(), ""); },
        [&] { rows->Reset(); },
        [&] { rows->InsertItem(0, "5", Variant(7.0)); },
        [&] { *rows = *root->At(1)->At("SampleData")->At("UserWaterDepth"); },
        [&] { root->Delete(1); },
    };
    CollectionEncoder encoder;
    EXPECT_EQ(encoder.Serialize(root), root->Serialize());
    // One encoder lives through the whole loop, so anything it keeps from an earlier call is put
    // to the test, while root->Serialize() gives the reference. The second call covers the case
    // where nothing has changed since the last encoding.
    for (std::size_t i = 0; i < edits.size(); ++i) {
        edits[i]();
        EXPECT_EQ(encoder.Serialize(root), root->Serialize()) << "after edit " << i;
        EXPECT_EQ(encoder.Serialize(root), root->Serialize()) << "again after edit " << i;
    }
    // Another tree through the same encoder.
    auto other = Collection::Create();
    other->SetItem("a", Variant(1.0));
    // Bytes kept from the first tree must not leak into the encoding of an unrelated one.
    EXPECT_EQ(encoder.Serialize(other), other->Serialize());
}

TEST(CollectionFile, RoundTripsEveryValueTypeAndNesting) {
    auto c = EveryType();
    const auto path = test::TestPath("every.conf");
    ASSERT_TRUE(c->SaveToFile(path));
    auto back = Collection::Create();
    ASSERT_TRUE(back->ReadFromFile(path));
    EXPECT_TRUE(back->DeepEquals(*c));
    // Checked as text because -0.0 == 0.0 holds for doubles, so a comparison of values could miss
    // a lost sign.
    EXPECT_EQ(back->Item("NegZero").ToText(), "-0");
    EXPECT_EQ(back->Item("Double").ToDouble(), 0.1 + 0.2);
}

TEST(CollectionFile, EmptyAndNullValuesAreNotWritten) {
    auto c = Collection::Create();
    c->SetItem("Empty", Variant());
    c->SetItem("Null", Variant(NullValue{}));
    c->SetItem("Kept", Variant(std::int16_t{7}));
    c->CreateNode("EmptyNode");
    auto back = Collection::Deserialize(c->Serialize());
    ASSERT_TRUE(back);
    // Four items went in and two come back, so the count in the bytes must leave out the skipped
    // ones. Positions shift too: "Kept" was at index 2 and is now at 0.
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->Name(0), "Kept");
    EXPECT_TRUE(back->IsNode("EmptyNode"));
    EXPECT_EQ(back->At("EmptyNode")->Count(), 0);
}

// A file laid out byte by byte as the diagnostics writer does it.
std::string U32(std::uint32_t v) {
    // The least significant byte comes first: U32(3) gives 03 00 00 00.
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
}
std::string U16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string Text(const std::string& t) {
    // The length counts the closing zero, so "Port" is stored as the length 5 and then five bytes,
    // and an empty text as the length 1 and a single zero.
    return U32(static_cast<std::uint32_t>(t.size() + 1)) + t + '\0';
}

TEST(CollectionFile, ReadsTheDiagnosticsLayoutBuiltByHand) {
    std::string b;
    // A tree starts with its item count. Each item is a name, a flag byte and then a type number
    // with the value as text; when the flag is 1, the node's own tree stands between the flag and
    // the type.
    b += U32(3);
    b += Text("Port") + '\0' + U16(8) + Text("/dev/ttyUSB0");
    // A node still carries a type and a text after its contents, here 0 and the empty text. A
    // reader that left them out would take them for the start of the next item, "Lat".
    b += Text("Raw") + '\1' + (U32(1) + Text("Baud") + '\0' + U16(3) + Text("9600")) + U16(0) +
         Text("");
    b += Text("Lat") + '\0' + U16(5) + Text("60.25");
    test::WriteFileBytes(UserFilePath("_Diag", "__Diag.tempcol"), b);

    auto c = Collection::Create();
    ASSERT_TRUE(c->ReadFromUserFile("_Diag", "__Diag.tempcol"));
    ASSERT_EQ(c->Count(), 3);
    EXPECT_EQ(c->Item("Port"), Variant("/dev/ttyUSB0"));
    EXPECT_EQ(c->At("Raw")->Item("Baud"), Variant(std::int32_t{9600}));
    EXPECT_EQ(c->Item("Lat"), Variant(60.25));
    // Written back, the bytes are the same.
    EXPECT_EQ(c->Serialize(), b);
    EXPECT_EQ(UserFilePath("_Diag", "__Diag.tempcol"),
              test::TestDir() / "home/.config/_Diag/__Diag.tempcol");
}

TEST(CollectionFile, DamagedFilesReadAsFalseAndLeaveTheTreeAlone) {
    const std::string good = EveryType()->Serialize();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string huge_count = good;
    huge_count.replace(0, 4, U32(0xFFFFFFFF));
    std::string huge_text = U32(1) + U32(0x7FFFFFFF) + "x";
    std::string no_zero = U32(1) + U32(2) + "ab" + '\0' + U16(8) + Text("v");
    std::string bad_type = U32(1) + Text("a") + '\0' + U16(99) + Text("1");
    std::string bad_flag = U32(1) + Text("a") + '\2' + U16(8) + Text("1");
    std::string bad_number = U32(1) + Text("a") + '\0' + U16(3) + Text("twelve");
    std::string out_of_range = U32(1) + Text("a") + '\0' + U16(17) + Text("256");
    // VarType 7 is a date: one that overflows to infinity would be written back as "inf".
    std::string date_overflow = U32(1) + Text("a") + '\0' + U16(7) + Text("1e400");
    std::string date_inf = U32(1) + Text("a") + '\0' + U16(7) + Text("inf");
    std::string date_nan = U32(1) + Text("a") + '\0' + U16(7) + Text("nan");
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += U32(1) + Text("n") + '\1';
    const Case cases[] = {
        {"empty file", ""},
        {"truncated in the middle", good.substr(0, good.size() / 2)},
        {"truncated by one byte", good.substr(0, good.size() - 1)},
        {"count beyond the data", huge_count},
        {"text length beyond the data", huge_text},
        {"text without its zero", no_zero},
        {"unknown value type", bad_type},
        {"has-node byte not 0 or 1", bad_flag},
        {"integer text that is no number", bad_number},
        {"unsigned 8-bit out of range", out_of_range},
        {"date that overflows", date_overflow},
        {"infinite date", date_inf},
        {"undefined date", date_nan},
        {"nesting without end", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = test::TestPath("damaged.conf");
        test::WriteFileBytes(path, c.bytes);
        auto tree = Collection::Create();
        tree->SetItem("Keep", Variant(1));
        EXPECT_FALSE(tree->ReadFromFile(path));
        ASSERT_EQ(tree->Count(), 1);
        EXPECT_EQ(tree->Name(0), "Keep");
    }
    auto tree = Collection::Create();
    EXPECT_FALSE(tree->ReadFromFile(test::TestPath("no-such-file.conf")));
    EXPECT_FALSE(tree->ReadFromFile(test::TestDir()));  // a folder
}

TEST(CollectionFile, UserFileRoundTripCreatesFolders) {
    auto c = EveryType();
    // The folder for the user file is created on the way, whereas SaveToFile fails when its folder
    // is missing.
    ASSERT_TRUE(c->SaveToUserFile("TarvikMeasurement", "AppSettings.conf"));
    EXPECT_TRUE(std::filesystem::exists(test::TestDir() /
                                        "home/.config/TarvikMeasurement/AppSettings.conf"));
    auto back = Collection::Create();
    ASSERT_TRUE(back->ReadFromUserFile("TarvikMeasurement", "AppSettings.conf"));
    EXPECT_TRUE(back->DeepEquals(*c));
}

TEST(CollectionFile, SaveReplacesAtomicallyAndFailsCleanly) {
    const auto path = test::TestPath("settings.conf");
    auto c = EveryType();
    ASSERT_TRUE(c->SaveToFile(path));
    const std::string before = test::ReadFileBytes(path);
    // A folder that does not exist: the save fails, nothing is left behind.
    EXPECT_FALSE(c->SaveToFile(test::TestPath("missing/settings.conf")));
    c->SetItem("Added", Variant("x"));
    ASSERT_TRUE(c->SaveToFile(path));
    // Shows that the second save did reach the file, since the item added before it changes the
    // bytes.
    EXPECT_NE(test::ReadFileBytes(path), before);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(test::TestDir())) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);  // home/ and settings.conf: no temporary files remain
}

}  // namespace
}  // namespace tarvik
