// The one command entry: whatever the text and whatever the handler does, it returns a status
// and a message, and the Application takes the next command.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/application.h"
#include "app/scripted_user_interface.h"
#include "components/component_error.h"
#include "support/test_dir.h"

namespace tarvik {
namespace {

static_assert(noexcept(std::declval<Application&>().Run("")));

class CommandEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        app_.Initialise();
        ui_.messages.clear();
    }

    // The program still works: a command runs and does what it says.
    void ExpectUsable() {
        const CommandRun run = app_.Run("ShowResultsPage 3");
        EXPECT_EQ(run.status, CommandStatus::Done);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(app_.Window().Stage(), 3);
        EXPECT_EQ(ui_.page, "results:3");
    }

    ScriptedUserInterface ui_;
    Application app_{ui_, Application::Options{test::TestDir(), test::TestDir(), nullptr}};
};

TEST_F(CommandEntry, UnknownOrEmptyTextIsAnInvalidCommand) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"NoSuchCommand", "Invalid command:NoSuchCommand"},
        {"NoSuchCommand with \"two parameters\"", "Invalid command:NoSuchCommand"},
        {"", "Invalid command:"},
        {"   ", "Invalid command:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ui_.messages.clear();
        const CommandRun run = app_.Run(c.text);
        EXPECT_EQ(run.status, CommandStatus::InvalidCommand);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.message, c.message);
        EXPECT_EQ(run.value.ToInt32(), 0);
        // Told to the user as an unknown number is.
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, c.message);
        EXPECT_EQ(ui_.messages[0].caption, "ERROR");
        ExpectUsable();
    }
    // The core's own entry keeps failing loudly for its callers.
    EXPECT_THROW(app_.ExecuteWithResult("NoSuchCommand"), ComponentError);
}

// A handler that fails the way an outside component or a library does.
class ThrowingHandler : public ICommandHandler {
  public:
    explicit ThrowingHandler(int kind) : kind_(kind) {}
    void CommandHandler(int, const std::string&, const Collection&, const ObjectCollection*,
                        Variant& value, bool& result) override {
        value = Variant(std::int16_t{1});
        result = true;
        switch (kind_) {
            case 0:
                throw ComponentError(ComponentStatus::NotFound, "No item named Port");
            case 1:
                throw std::runtime_error("vector too long");
            default:
                throw 42;
        }
    }

  private:
    int kind_;
};

TEST_F(CommandEntry, ThrowingHandlerEndsOnlyThatCommand) {
    const struct {
        int kind;
        CommandStatus status;
        const char* message;
    } cases[] = {
        {0, CommandStatus::ComponentFailure, "No item named Port"},
        {1, CommandStatus::Error, "vector too long"},
        {2, CommandStatus::Error, "Unknown error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ThrowingHandler handler(c.kind);
        app_.GetCommander().Register("Throwing", "Application", 99, handler);
        const int menu = ui_.menu_refreshes;
        const CommandRun run = app_.Run("Throwing now");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.message, c.message);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.value.ToInt32(), 0);
        // The menu still follows the state the command left.
        EXPECT_EQ(ui_.menu_refreshes, menu + 1);
        ExpectUsable();
    }
}

TEST_F(CommandEntry, FailedFileCommandCarriesTheReason) {
    // Not a compound file: the file layer says why, the command says which file.
    const auto path = test::TestPath("not_a_measurement.tds");
    test::WriteFileBytes(path, "this is not a measurement file");
    const CommandRun run = app_.Run("OpenFile \"" + path.string() + "\"");
    EXPECT_EQ(run.status, CommandStatus::Failed);
    EXPECT_FALSE(run.result);
    // One box, the program's own; the storage layer's reason comes back to the caller.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages.front().text, "Unable to open file: " + path.string());
    EXPECT_EQ(ui_.messages.front().caption, "Error opening file");
    const std::string suffix = "\nUnable to open file: " + path.string();
    ASSERT_GT(run.message.size(), suffix.size());
    EXPECT_EQ(run.message.substr(run.message.size() - suffix.size()), suffix);
    EXPECT_NE(run.message.find(path.string() + "'"), std::string::npos) << run.message;
    EXPECT_EQ(ui_.page, "html:Start.htm");
    ExpectUsable();

    // A missing file the same way; nothing of the first failure is carried over.
    const auto missing = test::TestPath("missing.tds");
    const CommandRun second = app_.Run("OpenFile \"" + missing.string() + "\"");
    EXPECT_EQ(second.status, CommandStatus::Failed);
    EXPECT_EQ(second.message.find(path.string()), std::string::npos);
    EXPECT_NE(second.message.find("Unable to open file: " + missing.string()), std::string::npos);
}

TEST_F(CommandEntry, FailedLinkCommandCarriesTheCommunicatorsError) {
    auto d = app_.Settings()
                 ->CreateNode("Communications")
                 ->CreateNode("ORV")
                 ->CreateNode("ConnectSerialDialog");
    d->SetItem("Port", Variant(test::TestPath("no_such_tty").string()));
    d->SetItem("BaudRate", Variant(std::int32_t{9600}));
    const CommandRun run = app_.Run("Connect");
    EXPECT_EQ(run.status, CommandStatus::Failed);
    EXPECT_FALSE(run.result);
    EXPECT_FALSE(app_.IsConnected());
    const std::string error = app_.Communicator().LastError();
    ASSERT_FALSE(error.empty());
    EXPECT_NE(run.message.find(error), std::string::npos) << run.message;
    ExpectUsable();
}

TEST_F(CommandEntry, SucceedingCommandsAreDone) {
    const CommandRun admin = app_.Run("AdminMode");
    EXPECT_EQ(admin.status, CommandStatus::Done);
    EXPECT_TRUE(admin.result);
    EXPECT_EQ(admin.value.ToInt32(), 1);
    EXPECT_TRUE(admin.message.empty());
    // A question answered is no reason to report.
    EXPECT_EQ(app_.Run("Disconnect").status, CommandStatus::Done);
}

}  // namespace
}  // namespace tarvik
