// The GPS link's diagnostics: its trees written to the per-user diagnostics file and read back.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "app/application.h"
#include "app/gps_diagnostics.h"
#include "app/native_commands.h"
#include "app/scripted_user_interface.h"
#include "instrument/gps_communicator.h"
#include "support/sim_process.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

// Reads from the per-user path itself, so a test sees whatever the latest write there left behind.
std::string DiagnosticsFileBytes() {
    return test::ReadFileBytes(UserFilePath(kDiagnosticsApplication, kDiagnosticsFile));
}

// Little-endian 32-bit count or length.
std::string U32(std::uint32_t v) {
    // Lowest byte first: 2 becomes 02 00 00 00. The top byte needs no mask, since shifting an
    // unsigned 32-bit value by 24 leaves 8 bits.
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}
// The length counts the closing zero byte, so "hi" is written as length 3, h, i, 0, and an empty
// text still takes five bytes.
std::string Text(const std::string& t) {
    return U32(static_cast<std::uint32_t>(t.size() + 1)) + t + std::string(1, '\0');
}

TEST(GpsDiagnostics, TheFileHoldsTheLayoutByteForByteWithoutEmptyValues) {
    Collection tree;
    tree.SetItem("A", Variant(std::int16_t{5}));
    tree.SetItem("E", Variant());             // empty: not written, not counted
    tree.SetItem("Z", Variant(NullValue{}));  // null: the same
    tree.CreateNode("N")->SetItem("T", Variant("hi"));

    Collection back;
    ASSERT_TRUE(PassThroughDiagnosticsFile(tree, back));

    // Each entry is a name and a byte that is 0 for a value and 1 for a node. A value goes on with
    // its two-byte type and its text, a node with its count, its items and then its own value. The
    // explicit length of 2 is needed because a literal with a zero byte would otherwise be cut
    // there.
    const std::string expected = U32(2)                                           // A and N
                                 + Text("A") + '\0' + std::string("\x02\x00", 2)  // Int16
                                 + Text("5")                                      //
                                 + Text("N") + '\x01'                             // a node:
                                 + U32(1)                                         //   one item
                                 + Text("T") + '\0' + std::string("\x08\x00", 2)  //   Text
                                 + Text("hi")                                     //
                                 + std::string("\x00\x00", 2) + Text("");  // the node's own value
    EXPECT_EQ(DiagnosticsFileBytes(), expected);
    EXPECT_EQ(UserFilePath(kDiagnosticsApplication, kDiagnosticsFile).parent_path().filename(),
              "_Diag");

    ASSERT_EQ(back.Count(), 2);
    // The type comes back too: 5 is an Int16 again, not the text it was written as.
    EXPECT_EQ(back.Item("A"), Variant(std::int16_t{5}));
    EXPECT_FALSE(back.Has("E"));
    EXPECT_FALSE(back.Has("Z"));
    ASSERT_TRUE(back.IsNode("N"));
    EXPECT_EQ(back.At("N")->Item("T"), Variant("hi"));
}

TEST(GpsDiagnostics, AnUnopenedLinkTellsOnlyWhatIsKnown) {
    CGpsCommunicator gps;
    const Collection d = CollectGpsDiagnostics(gps);
    ASSERT_EQ(d.Count(), 2);
    EXPECT_EQ(d.Name(0), "Raw");
    EXPECT_EQ(d.Name(1), "Data");
    const CollectionPtr raw = d.At("Raw");
    ASSERT_EQ(raw->Count(), 1);  // port, device and waiting bytes are unknown: not written
    EXPECT_EQ(raw->Item("Connected"), Variant(false));
    const CollectionPtr data = d.At("Data");
    ASSERT_EQ(data->Count(), 1);
    EXPECT_EQ(data->Item("OpenCount"), Variant(std::int32_t{0}));
    // Written one after the other: the file keeps the second tree.
    EXPECT_EQ(DiagnosticsFileBytes(), data->Serialize());
}

TEST(GpsDiagnostics, AnOpenLinkShowsItsLineAndTheSettingsItWasOpenedWith) {
    // The test holds the master end of the pseudo-terminal and the link opens the other end by
    // name. That end must be granted and unlocked before it can be opened.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);

    CGpsCommunicator gps;
    const CollectionPtr node = Collection::Create();
    const CollectionPtr dialog = node->CreateNode("ConnectSerialDialog");
    dialog->SetItem("Port", Variant(device));
    dialog->SetItem("BaudRate", Variant(std::int32_t{4800}));
    int window = 0;
    // No OwnerWindow object lies behind this pointer. It serves only as a non-null handle and must
    // not be dereferenced.
    ASSERT_TRUE(gps.OpenLink(reinterpret_cast<OwnerWindow*>(&window), node));
    ASSERT_EQ(write(master, "$GPGGA", 6), 6);
    // The bytes may arrive after the write has returned, so the test waits for all six before
    // collecting; the waiting count is compared exactly below.
    ASSERT_TRUE(test::WaitUntil([&] { return gps.Link()->Port()->Reader()->Available() == 6; },
                                std::chrono::seconds(5)));

    const Collection d = CollectGpsDiagnostics(gps);
    const CollectionPtr raw = d.At("Raw");
    EXPECT_EQ(raw->Item("Connected"), Variant(true));
    EXPECT_EQ(raw->Item("PortOpen"), Variant(true));
    EXPECT_EQ(raw->Item("Device"), Variant(device));
    EXPECT_EQ(raw->Item("BytesWaiting"), Variant(std::uint32_t{6}));
    const CollectionPtr data = d.At("Data");
    EXPECT_EQ(data->Item("OpenCount"), Variant(std::int32_t{1}));
    EXPECT_EQ(data->Item("Opened"), Variant(true));
    const CollectionPtr settings = data->At("Settings")->At("ConnectSerialDialog");
    EXPECT_EQ(settings->Item("Port"), Variant(device));
    EXPECT_EQ(settings->Item("BaudRate"), Variant(std::int32_t{4800}));
    // The diagnostics read nothing away from the line.
    EXPECT_EQ(gps.Link()->Port()->Reader()->Available(), 6u);
    // The link closes first, because closing the master while the port is still open would hang up
    // its line.
    gps.CloseLink();
    close(master);
}

TEST(GpsDiagnostics, TheWindowActionWritesTheFileThenShowsTheJournal) {
    ScriptedUserInterface ui;
    Application app(ui, {});
    app.Initialise();
    std::filesystem::remove(UserFilePath(kDiagnosticsApplication, kDiagnosticsFile));
    ui.calls.clear();
    ASSERT_TRUE(RunWindowAction(app.Natives(), kDiagnostics));
    EXPECT_EQ(DiagnosticsFileBytes(), app.Gps().DataTree().Serialize());
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].rfind("ShowSettingsTree Full Journal", 0), 0u) << ui.calls[0];
}

}  // namespace
}  // namespace tarvik
