// The connection dialog's model against the simulator on a real pseudo-terminal: what it
// loads, what it offers, and the save that opens the link and keeps the choice; the headless
// dialog is the same save on what was loaded.
#include "instrument/connection_model.h"

#include <gtest/gtest.h>

#include "instrument/headless_connection_dialog.h"
#include "instrument/serial_link.h"
#include "support/sim_process.h"

namespace tarvik {
namespace {

CollectionPtr Node(const CollectionPtr& settings) {
    return settings->CreateNode("ConnectSerialDialog");
}

TEST(ConnectionModel, LoadsWhatIsStoredAndWritesNothing) {
    SerialLink link;
    const struct {
        const char* port;  // nullptr: no node at all
        std::int32_t rate;
        std::string shownRate;
        std::size_t offered;
    } cases[] = {
        {nullptr, 0, "4800", 8},
        {"/dev/ttyUSB1", 19200, "19200", 8},
        {"/dev/ttyUSB1", 14400, "14400", 9},  // an unusual rate is offered too
        {"/dev/ttyUSB1", -5, "4800", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownRate);
        auto settings = Collection::Create();
        if (c.port != nullptr) {
            Node(settings)->SetItem("Port", Variant(std::string(c.port)));
            Node(settings)->SetItem("BaudRate", Variant(c.rate));
        }
        const auto before = settings->Clone();
        const ConnectionModel model(link, settings, 4800);
        const ConnectionValues v = model.Load();
        EXPECT_EQ(v.port, c.port ? c.port : "");
        EXPECT_EQ(v.baudRate, c.shownRate);
        EXPECT_EQ(model.View(v).rates.size(), c.offered);
        EXPECT_TRUE(settings->DeepEquals(*before));
    }
}

TEST(ConnectionModel, SaveOpensTheLinkAndKeepsTheChoiceOrSaysWhyAtThePort) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    SerialLink link;
    auto settings = Collection::Create();
    ConnectionModel model(link, settings, 9600);

    const SaveResult none = model.Save({"  ", "9600"});
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, (FieldProblem{kConnectionPort, kNoPortChosen}));
    const SaveResult missing = model.Save({"/nonexistent/ttyQ9", "9600"});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->control, kConnectionPort);
    EXPECT_NE(missing->message.find("/nonexistent/ttyQ9"), std::string::npos) << missing->message;
    EXPECT_EQ(link.Port(), nullptr);
    EXPECT_EQ(settings->Count(), 0);

    EXPECT_EQ(model.Save({" " + sim.Device() + " ", "4800 baud"}), std::nullopt);
    ASSERT_NE(link.Port(), nullptr);
    EXPECT_TRUE(link.Port()->IsOpen());
    EXPECT_EQ(Node(settings)->Item("Port"), Variant(sim.Device()));
    EXPECT_EQ(Node(settings)->Item("BaudRate"), Variant(std::int32_t{4800}));
    EXPECT_EQ(model.Load(), (ConnectionValues{sim.Device(), "4800"}));
}

TEST(ConnectionModel, TheHeadlessDialogIsTheSaveOfWhatWasLoaded) {
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    SerialLink link;
    auto settings = Collection::Create();
    HeadlessConnectionDialog dialog;
    dialog.SetLink(&link);
    dialog.SetSettings(settings);
    EXPECT_FALSE(dialog.Run(9600));
    EXPECT_EQ(dialog.LastError(), kNoPortChosen);
    EXPECT_EQ(settings->Count(), 0);  // nothing written on load

    Node(settings)->SetItem("Port", Variant(sim.Device()));
    EXPECT_TRUE(dialog.Run(9600)) << dialog.LastError();
    EXPECT_TRUE(dialog.Connected());
    EXPECT_TRUE(link.Port()->IsOpen());
    EXPECT_EQ(Node(settings)->Item("BaudRate"), Variant(std::int32_t{9600}));
}

}  // namespace
}  // namespace tarvik
