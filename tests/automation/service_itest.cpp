// The real program on a private session bus: commands and properties over D-Bus, the hand-off
// of a second start, the registration switches and a start without a bus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "automation/service_names.h"
#include "bus_fixture.h"
#include "components/collection.h"
#include "file/work_session.h"
#include "support/run_process.h"
#include "support/test_dir.h"
#include "test_data/measurement_file_sample.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;
using automation::kApplicationInterface;
using automation::kApplicationPath;
using automation::kServiceName;
using automation::kWorkSessionInterface;
using automation::kWorkSessionPath;

// A small measurement of three stations, written as the program writes one.
std::filesystem::path WriteMeasurement(const std::string& name) {
    // The session lives in the test process; the program under test sees the measurement only
    // through the saved file.
    WorkSession session;
    BuildSampleMeasurement(session, {.stations = 3, .profilesPerStation = 4, .cells = 5});
    const std::filesystem::path path = TestPath(name);
    // ASSERT needs a function returning void, so a failed save is recorded here and the path is
    // returned all the same.
    EXPECT_TRUE(session.File().SaveMeasurement(path.string(), false));
    return path;
}

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Gives each test a bus and a client connection of its own, but no program. A test calls
// StartProgram, works through the two interface helpers and finishes with ExitProgram.
class ServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a bus.
        ASSERT_TRUE(bus_.Started()) << "dbus-daemon did not start";
        client_ = bus_.Client();
        ASSERT_TRUE(client_.isConnected());
    }

    // Starts the program and waits until it owns the name.
    void StartProgram(std::vector<std::string> args = {}) {
        program_ = std::make_unique<TarvikProcess>(std::move(args));
        ASSERT_TRUE(program_->Started());
        // A started process cannot be reached yet; calls to the name work only once the program
        // owns it. If that never happens, its error output is the best clue and goes into the
        // message.
        ASSERT_TRUE(WaitForName(client_, QString::fromLatin1(kServiceName))) << "stderr:\n"
                                                                             << program_->Err();
    }

    // The proxy queries the remote object when it is built, so call this only after StartProgram.
    QDBusInterface Application() {
        return QDBusInterface(kServiceName, kApplicationPath, kApplicationInterface, client_);
    }
    // Inside the fixture this name hides the WorkSession type, which WriteMeasurement can use
    // because it stands outside the class.
    QDBusInterface WorkSession() {
        return QDBusInterface(kServiceName, kWorkSessionPath, kWorkSessionInterface, client_);
    }

    // Ends the program by its own command and expects a clean exit.
    void ExitProgram() {
        QDBusInterface app = Application();
        const QDBusMessage reply = app.call(QStringLiteral("Execute"), "ExitApplication");
        EXPECT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
        // WaitExit sends no SIGTERM and returns -1 if it has to kill the program after 60 seconds,
        // so 0 proves that the command alone ended it. It also forgets the process id, which
        // leaves the destructor nothing to stop.
        EXPECT_EQ(0, program_->WaitExit(60s)) << program_->Err();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // program ends before the client handle goes and the bus daemon stops last.
    PrivateBus bus_;
    // QDBusConnection has no default constructor, so this handle only holds the place until SetUp
    // assigns the real connection.
    QDBusConnection client_{QString()};
    std::unique_ptr<TarvikProcess> program_;
};

TEST_F(ServiceTest, ExecuteOpensAFileThatThePropertiesThenShow) {
    const std::filesystem::path file = WriteMeasurement("m.tds");
    StartProgram();
    QDBusInterface app = Application();
    QDBusInterface session = WorkSession();
    // Read before the file is opened, so the true expected later comes from the command.
    EXPECT_FALSE(app.property("IsDataFileLoaded").toBool());
    EXPECT_EQ("Tarvik", app.property("Name").toString().toStdString());
    EXPECT_EQ("1.20", app.property("VersionString").toString().toStdString());
    EXPECT_EQ(-1, app.property("VersionDate").toString().indexOf(QStringLiteral("%")));
    // Clearing the two low bits must leave 0, which holds for 0 to 3 only: 4 would leave 4 and -1
    // would leave -4.
    EXPECT_EQ(0, app.property("VelocityReference").toInt() & ~3);
    EXPECT_FALSE(app.property("IsConnected").toBool());

    // As a client script would call it.
    const std::string gdbus = FindOnPath("gdbus");
    ASSERT_FALSE(gdbus.empty()) << "gdbus is not installed";
    // gdbus is a separate client, so it gets the bus address explicitly. The quotes around the
    // file name are part of the command text that Execute parses.
    const ProcessResult call = RunProcess(
        {gdbus, "call", "--address", bus_.Address(), "--dest", kServiceName, "--object-path",
         kApplicationPath, "--method", std::string(kApplicationInterface) + ".Execute",
         "OpenFile \"" + file.string() + "\""},
        60s);
    ASSERT_EQ(0, call.exit_code) << call.err;
    // gdbus prints the reply as a tuple, with the variant in angle brackets. Position 0 demands
    // that the boolean comes first and is true.
    EXPECT_EQ(0u, call.out.find("(true, <")) << call.out;

    EXPECT_TRUE(app.property("IsDataFileLoaded").toBool());
    EXPECT_TRUE(app.property("IsDataPresent").toBool());
    EXPECT_TRUE(session.property("IsDataFileLoaded").toBool());
    EXPECT_EQ(file.string(), session.property("OpenedFileName").toString().toStdString());
    // Opening a file also makes it the save target, and SaveFile below is called without a name.
    EXPECT_EQ(file.string(), session.property("SaveFileName").toString().toStdString());
    EXPECT_GE(app.property("TabCount").toInt(), 1);

    const QDBusReply<bool> saved = session.call(QStringLiteral("SaveFile"));
    // An error reply would also read as false, so validity is checked first to tell a failed call
    // from a refusal.
    ASSERT_TRUE(saved.isValid()) << saved.error().message().toStdString();
    EXPECT_TRUE(saved.value());
    ExitProgram();
}

TEST_F(ServiceTest, AFailedOrRefusedCommandAnswersFalseAndTheProgramLivesOn) {
    StartProgram();
    QDBusInterface app = Application();
    const QDBusMessage bad = app.call(QStringLiteral("Execute"), "NoSuchCommand 1 2");
    // An unknown command is an ordinary reply with false in it, not a D-Bus error.
    ASSERT_EQ(QDBusMessage::ReplyMessage, bad.type()) << bad.errorMessage().toStdString();
    ASSERT_EQ(2, bad.arguments().size());
    EXPECT_FALSE(bad.arguments().at(0).toBool());
    // The second result travels as a D-Bus variant and has to be unwrapped. It holds a string even
    // when the command yields no value.
    const QVariant value = qvariant_cast<QDBusVariant>(bad.arguments().at(1)).variant();
    EXPECT_EQ(QMetaType::QString, value.metaType().id());
    EXPECT_EQ(QString(), value.toString());

    // ExecuteWithStatus runs the same kind of command text but answers with a status word and a
    // message, so a caller learns why it failed.
    const QDBusMessage status = app.call(QStringLiteral("ExecuteWithStatus"), "NoSuchCommand");
    ASSERT_EQ(2, status.arguments().size()) << status.errorMessage().toStdString();
    EXPECT_EQ("InvalidCommand", status.arguments().at(0).toString().toStdString());
    EXPECT_EQ("Invalid command:NoSuchCommand", status.arguments().at(1).toString().toStdString());

    // A call of the wrong shape is refused by the bus layer, not by a crash.
    QDBusMessage shape = QDBusMessage::createMethodCall(kServiceName, kApplicationPath,
                                                        kApplicationInterface, "Execute");
    // Execute is called with a string elsewhere; the integer gives the message a signature that
    // does not match.
    shape << 42;
    EXPECT_EQ(QDBusMessage::ErrorMessage, client_.call(shape).type());

    QDBusInterface session = WorkSession();
    // A name with a double quote, the character that encloses file names in command text, and an
    // empty name are both answered with false.
    for (const QString& path : {QStringLiteral("/tmp/a\"b.tds"), QString()}) {
        const QDBusReply<bool> refused = session.call(QStringLiteral("OpenFile"), path);
        ASSERT_TRUE(refused.isValid()) << refused.error().message().toStdString();
        EXPECT_FALSE(refused.value()) << path.toStdString();
    }

    // A valid command after all the refusals shows that they left the program able to work.
    const QDBusMessage ok = app.call(QStringLiteral("ExecuteWithStatus"), "ShowStartPage");
    ASSERT_EQ(2, ok.arguments().size()) << ok.errorMessage().toStdString();
    EXPECT_EQ("Done", ok.arguments().at(0).toString().toStdString());

    // The property and the method reach the same setting. Opposite values are written, so the
    // second read can only pass if the method took effect.
    app.setProperty("ShowHelp", false);
    EXPECT_FALSE(app.property("ShowHelp").toBool());
    app.call(QStringLiteral("SetShowHelp"), true);
    EXPECT_TRUE(app.property("ShowHelp").toBool());

    QDBusInterface gps(kServiceName, automation::kGpsCommunicatorPath,
                       automation::kGpsCommunicatorInterface, client_);
    EXPECT_TRUE(gps.isValid());
    EXPECT_FALSE(gps.property("IsOpen").toBool());
    EXPECT_TRUE(program_->Running());
    ExitProgram();
}

// A call never waits on a message box or a dialog: a failed open answers at once with its
// reasons, a dialog command before its dialog opens. A call that arrives while the dialog is open
// is answered busy and runs nothing.
TEST_F(ServiceTest, AFailedOpenAnswersAtOnceAndACallDuringADialogIsBusy) {
    const std::filesystem::path file = WriteMeasurement("m.tds");
    const std::string missing = TestPath("missing.tds").string();
    StartProgram();
    QDBusInterface app = Application();
    QDBusInterface session = WorkSession();

    const QDBusMessage failed = app.call(QStringLiteral("ExecuteWithStatus"),
                                         QString::fromStdString("OpenFile \"" + missing + "\""));
    ASSERT_EQ(2, failed.arguments().size()) << failed.errorMessage().toStdString();
    EXPECT_EQ("Failed", failed.arguments().at(0).toString().toStdString());
    const std::string why = failed.arguments().at(1).toString().toStdString();
    EXPECT_NE(std::string::npos, why.find("No such file or directory")) << why;
    EXPECT_NE(std::string::npos, why.find("Unable to open file: " + missing)) << why;
    const QDBusReply<bool> refused =
        session.call(QStringLiteral("OpenFile"), QString::fromStdString(missing));
    ASSERT_TRUE(refused.isValid()) << refused.error().message().toStdString();
    EXPECT_FALSE(refused.value());

    // A dialog command answers at once (within the call's time-out) and then shows its dialog
    // in the window, which makes every further call busy.
    const QDBusMessage dialog =
        app.call(QStringLiteral("ExecuteWithStatus"), QStringLiteral("ShowSNRCutoff"));
    ASSERT_EQ(2, dialog.arguments().size()) << dialog.errorMessage().toStdString();
    EXPECT_EQ("Done", dialog.arguments().at(0).toString().toStdString());
    std::string status;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (status != "Busy" && std::chrono::steady_clock::now() < deadline) {
        const QDBusMessage probe =
            app.call(QStringLiteral("ExecuteWithStatus"), QStringLiteral("ShowStartPage"));
        ASSERT_EQ(2, probe.arguments().size()) << probe.errorMessage().toStdString();
        status = probe.arguments().at(0).toString().toStdString();
        if (status != "Busy")
            QTest::qWait(50);
    }
    ASSERT_EQ("Busy", status);
    const QDBusMessage busy =
        app.call(QStringLiteral("ExecuteWithStatus"),
                 QString::fromStdString("OpenFile \"" + file.string() + "\""));
    ASSERT_EQ(2, busy.arguments().size()) << busy.errorMessage().toStdString();
    EXPECT_EQ("Busy", busy.arguments().at(0).toString().toStdString());
    const QDBusReply<bool> opened =
        session.call(QStringLiteral("OpenFile"), QString::fromStdString(file.string()));
    ASSERT_TRUE(opened.isValid()) << opened.error().message().toStdString();
    EXPECT_FALSE(opened.value());
    EXPECT_EQ("", session.property("OpenedFileName").toString().toStdString());
    EXPECT_TRUE(program_->Running());
}

TEST_F(ServiceTest, ASecondStartHandsItsFileToTheRunningProgram) {
    const std::filesystem::path file = WriteMeasurement("handed.tds");
    StartProgram();
    // A relative name, as typed in a shell, reaches the running program as a full path.
    const ProcessResult second = RunProcess({TarvikProcess::Program(), "handed.tds"}, 120s);
    EXPECT_EQ(0, second.exit_code) << second.err;
    EXPECT_EQ(std::string::npos, second.err.find("tarvik:")) << second.err;

    // The window opens it as its own command, once the hand-off has been answered.
    QDBusInterface session = WorkSession();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return session.property("OpenedFileName").toString().toStdString() == file.string();
        },
        60000));
    EXPECT_TRUE(Application().property("IsDataFileLoaded").toBool());
    EXPECT_TRUE(program_->Running());

    // A second start without a file only raises the running one.
    const ProcessResult third = RunProcess({TarvikProcess::Program()}, 120s);
    EXPECT_EQ(0, third.exit_code) << third.err;
    EXPECT_TRUE(program_->Running());
    ExitProgram();
}

TEST_F(ServiceTest, ASecondStartReportsAFileTheRunningProgramRefused) {
    StartProgram();
    const ProcessResult second =
        RunProcess({TarvikProcess::Program(), TestPath("a\"quote.tds").string()}, 120s);
    // Handing the name over worked, so the status is 0 although the running program refused the
    // file.
    EXPECT_EQ(0, second.exit_code) << second.err;
    EXPECT_NE(std::string::npos, second.err.find("could not open")) << second.err;
    // The refused name must not be left behind as the opened file.
    EXPECT_EQ("", WorkSession().property("OpenedFileName").toString().toStdString());
    ExitProgram();
}

TEST(Registration, RegServerWritesTheFilesAndUnregServerRemovesThem) {
    // The space in the folder name checks that paths are passed on whole.
    const std::filesystem::path data_home = TestPath("data home");
    // Set in the test's own environment, which the programs started below inherit.
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    const std::filesystem::path service = data_home / "dbus-1/services/io.tarvik.Tarvik.service";
    const std::filesystem::path desktop = data_home / "applications/io.tarvik.Tarvik.desktop";
    const std::filesystem::path mime = data_home / "mime/packages/io.tarvik.Tarvik.xml";

    const ProcessResult reg = RunProcess({TarvikProcess::Program(), "-RegServer"}, 60s);
    ASSERT_EQ(0, reg.exit_code) << reg.err;
    // The Exec line is expected to hold the path with symbolic links resolved. Plain single quotes
    // around it match as long as the build path has no apostrophe itself.
    const std::string program = std::filesystem::canonical(TarvikProcess::Program()).string();
    EXPECT_NE(std::string::npos, ReadFileBytes(service).find("Exec='" + program + "'\n"))
        << ReadFileBytes(service);
    EXPECT_NE(std::string::npos, ReadFileBytes(desktop).find("MimeType=application/x-tarvik-"))
        << ReadFileBytes(desktop);
    EXPECT_NE(std::string::npos, ReadFileBytes(mime).find("*.tds"));
    // The validator is an optional tool; where it is not installed this check is left out.
    if (const std::string validate = FindOnPath("desktop-file-validate"); !validate.empty()) {
        const ProcessResult valid = RunProcess({validate, desktop.string()}, 60s);
        EXPECT_EQ(0, valid.exit_code) << valid.out << valid.err;
    }
    // globs2 is written by update-mime-database, not by the program itself, so finding the type
    // there shows that the database was refreshed too.
    if (std::filesystem::exists("/usr/bin/update-mime-database")) {
        EXPECT_NE(
            std::string::npos,
            ReadFileBytes(data_home / "mime/globs2").find("application/x-tarvik-measurement"));
    }

    // Either introducer, any letter case; a second removal finds nothing and is no error.
    for (const char* unreg : {"/unregserver", "-UNREGSERVER"}) {
        const ProcessResult out = RunProcess({TarvikProcess::Program(), unreg}, 60s);
        EXPECT_EQ(0, out.exit_code) << unreg << out.err;
        EXPECT_FALSE(std::filesystem::exists(service));
        EXPECT_FALSE(std::filesystem::exists(desktop));
        EXPECT_FALSE(std::filesystem::exists(mime));
    }
}

// The bus reads the registered service file and starts the program on the first call.
TEST(Registration, TheRegisteredServiceFileLetsTheBusStartTheProgram) {
    const ProcessResult reg = RunProcess({TarvikProcess::Program(), "-RegServer"}, 60s);
    ASSERT_EQ(0, reg.exit_code) << reg.err;
    PrivateBus bus;  // after the registration: it reads the service folders as it starts
    ASSERT_TRUE(bus.Started());
    QDBusConnection client = bus.Client();
    // A method call to a name without an owner makes the bus start the registered program and hold
    // the message until the name is taken.
    QDBusMessage call = QDBusMessage::createMethodCall(kServiceName, kApplicationPath,
                                                       "org.freedesktop.DBus.Properties", "Get");
    call << QString::fromLatin1(kApplicationInterface) << QStringLiteral("Name");
    // The wait of 120000 ms has to cover the whole start of the program as well as the answer.
    const QDBusMessage reply = client.call(call, QDBus::Block, 120000);
    ASSERT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
    ASSERT_EQ(1, reply.arguments().size());
    EXPECT_EQ(
        "Tarvik",
        qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toString().toStdString());

    // The bus started it, so the bus's child: end it by its own command.
    const QDBusMessage exit =
        client.call(QDBusMessage::createMethodCall(kServiceName, kApplicationPath,
                                                   kApplicationInterface, "Execute")
                    << QStringLiteral("ExitApplication"));
    EXPECT_EQ(QDBusMessage::ReplyMessage, exit.type()) << exit.errorMessage().toStdString();
    // The test is not the parent and cannot wait for the process itself, so it waits until the
    // name has no owner. This comes before the bus object goes out of scope and stops the daemon.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto owned = client.interface()->isServiceRegistered(kServiceName);
            // A failed query also reads as false, so validity is required before taking it as a
            // released name.
            return owned.isValid() && !owned.value();
        },
        60000));
}

TEST(Registration, RegServerFailsWithTheReasonWhenItCannotWrite) {
    const std::filesystem::path blocker = TestPath("not a folder");
    // A regular file stands where the data folder should be, so no folder can be created below it,
    // whatever rights the user has.
    WriteFileBytes(blocker, "x");
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    const ProcessResult reg = RunProcess({TarvikProcess::Program(), "/regserver"}, 60s);
    EXPECT_NE(0, reg.exit_code);
    // The message has to name the path, not just report a failure.
    EXPECT_NE(std::string::npos, reg.err.find("not a folder")) << reg.err;
}

TEST_F(ServiceTest, TwoStartsAtTheSameMomentLeaveOneProgram) {
    for (int round = 0; round < 2; ++round) {
        TarvikProcess a({}, "first" + std::to_string(round));
        TarvikProcess b({}, "second" + std::to_string(round));
        ASSERT_TRUE(a.Started() && b.Started());
        ASSERT_TRUE(WaitForName(client_, QString::fromLatin1(kServiceName))) << a.Err() << b.Err();
        // The one that did not get the name hands over to the other and ends by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.Running() || !b.Running(); }, 180000))
            << "both are running\n"
            << a.Err() << "\n"
            << b.Err();
        TarvikProcess& ended = a.Running() ? b : a;
        TarvikProcess& running = a.Running() ? a : b;
        EXPECT_EQ(0, ended.WaitExit(10s)) << ended.Err();
        ASSERT_TRUE(running.Running());
        QDBusInterface app = Application();
        const QDBusMessage reply = app.call(QStringLiteral("Execute"), "ExitApplication");
        EXPECT_EQ(QDBusMessage::ReplyMessage, reply.type()) << reply.errorMessage().toStdString();
        EXPECT_EQ(0, running.WaitExit(60s)) << running.Err();
    }
}

TEST_F(ServiceTest, TheSettingsAreReadAndReplacedAsAWholeTree) {
    StartProgram();
    QDBusInterface app = Application();
    const CollectionPtr read =
        Collection::Deserialize(app.property("Settings").toByteArray().toStdString());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetItemValue("Version", Variant()).ToInt32(), 2);
    EXPECT_TRUE(read->IsNode("Report"));

    // A tree written is the tree read back, item types and order kept.
    read->CreateNode("Display")->SetItem("LocationName", Variant("Vertical"));
    read->SetItem("Mixed", Variant(std::int16_t{7}));
    const std::string bytes = read->Serialize();
    EXPECT_TRUE(app.setProperty("Settings", QByteArray::fromStdString(bytes)));
    EXPECT_EQ(app.property("Settings").toByteArray().toStdString(), bytes);

    // Bytes that are no settings tree leave the settings as they were.
    EXPECT_TRUE(app.setProperty("Settings", QByteArray("not a tree")));
    EXPECT_EQ(app.property("Settings").toByteArray().toStdString(), bytes);
    ExitProgram();
}

TEST(WithoutBus, TheProgramStartsAndSaysSoOnce) {
    // The address points to a socket that does not exist. With the variable merely unset, the bus
    // library could still find a session bus by itself.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + TestPath("no-bus").string()).c_str(), 1);
    const ProcessResult run =
        RunProcess({TarvikProcess::Program(), "--exit-after-first-paint"}, 180s);
    // A missing bus is not fatal: the window still paints and the exit status stays 0.
    EXPECT_EQ(0, run.exit_code) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("first paint")) << run.out;
    // Counting, rather than just finding the text, catches a message repeated for each failed
    // attempt.
    EXPECT_EQ(1u, Count(run.err, "no D-Bus session bus")) << run.err;
}

}  // namespace
}  // namespace tarvik::test
