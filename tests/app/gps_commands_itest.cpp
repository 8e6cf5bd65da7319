// ConnectGps and DisconnectGps against a port on a real pseudo-terminal.
#include <gtest/gtest.h>

#include "support/app_workflow_fixture.h"

namespace tarvik {
namespace {

class GpsCommands : public test::AppWorkflowTest {
  protected:
    void SetGpsPort(const std::string& port) {
        auto d = app_.Settings()
                     ->CreateNode("Communications")
                     ->CreateNode("GPS")
                     ->CreateNode("ConnectSerialDialog");
        d->SetItem("Port", Variant(port));
        d->SetItem("BaudRate", Variant(std::int32_t{4800}));
    }
    bool GpsOpen() {
        IPort* port = app_.Gps().Link()->Port();
        return port != nullptr && port->IsOpen();
    }
};

// The command's result is whether the GPS link is open after the connect flow: a failed flow
// says why and leaves an open link open.
TEST_F(GpsCommands, ConnectAnswersWhetherTheLinkIsOpenAndDisconnectClosesIt) {
    SetGpsPort(sim_.Device());
    CommandOutcome c = app_.ExecuteWithResult("ConnectGps");
    EXPECT_TRUE(c.result);
    EXPECT_EQ(c.value.ToInt32(), 1);
    EXPECT_TRUE(GpsOpen());
    EXPECT_TRUE(ui_.messages.empty());

    SetGpsPort("/nonexistent/tty");
    c = app_.ExecuteWithResult("ConnectGps");
    EXPECT_EQ(LastMessage(), "Unable to locate to system on /nonexistent/tty: 4800");
    EXPECT_EQ(LastCaption(), "Error finding GPS");
    EXPECT_TRUE(c.result);  // the link opened before is still open
    EXPECT_TRUE(GpsOpen());

    c = app_.ExecuteWithResult("DisconnectGps");
    EXPECT_TRUE(c.result);
    EXPECT_EQ(c.value.ToInt32(), 1);
    EXPECT_EQ(app_.Gps().Link()->Port(), nullptr);

    ui_.messages.clear();
    c = app_.ExecuteWithResult("ConnectGps");
    EXPECT_FALSE(c.result);
    EXPECT_EQ(LastMessage(), "Unable to locate to system on /nonexistent/tty: 4800");
    EXPECT_FALSE(GpsOpen());

    // Disconnecting what is not connected does nothing and succeeds.
    EXPECT_TRUE(app_.ExecuteWithResult("DisconnectGps").result);
}

}  // namespace
}  // namespace tarvik
