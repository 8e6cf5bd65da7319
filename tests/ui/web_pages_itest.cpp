// The program's HTML pages in a real main window: page scripts run commands through the
// published commander, Enter and Escape reach the page's host, the recent files open, the menu
// panel raises native identifiers, the about box shows and closes, and pages (the report too)
// load nothing but the program's files and the measurement's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/recent_files.h"
#include "support/sim_process.h"
#include "support/test_dir.h"
#include "ui/frame/main_window.h"
#include "ui/frame/qt_user_interface.h"
#include "ui/shell/data_folder.h"
#include "ui/support/page_script.h"
#include "ui/web/about_dialog.h"
#include "ui/web/html_page.h"
#include "ui/web/local_web_page.h"
#include "ui/web/menu_panel.h"
#include "ui/web/report_view.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {
namespace {

// Upper bound in milliseconds for each single wait, not for a whole test. A wait ends as soon as
// its condition holds, so a generous limit costs time only when something fails.
constexpr int kLimitMs = 20000;

using test::Eval;
using test::WaitReady;
using test::WaitTrue;

// Answers the modal windows that open from now on: `handle` is called with each one (again
// on the next turn until it returns true, for windows that need time to fill).
class ModalAnswerer {
  public:
    // Polling by timer also works while a modal window runs an event loop of its own and the code
    // that opened it is blocked. The answerer has to exist before the window opens and stay alive
    // until it has been dealt with, since its timer stops with it.
    explicit ModalAnswerer(std::function<bool(QWidget*)> handle) : handle_(std::move(handle)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (busy_)
                return;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible())
                return;
            // A handler may itself run the event loop, as the about box test does through Eval,
            // and the timer then fires again inside the handler. The flag turns those nested ticks
            // away, so one window is not handled twice at the same time.
            busy_ = true;
            if (handle_(modal))
                ++answered_;
            busy_ = false;
        });
        timer_.start();
    }
    // Counts the handler calls that returned true, not the windows: a window that stayed open
    // after such a call would be counted again on a later tick.
    int Answered() const { return answered_; }

  private:
    std::function<bool(QWidget*)> handle_;
    QTimer timer_;
    bool busy_ = false;
    int answered_ = 0;
};

// Closes every popup menu as soon as it shows.
class PopupCloser {
  public:
    PopupCloser() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        timer_.start();
    }

  private:
    QTimer timer_;
};

// What one box showed, copied out as text because the box itself may be gone when the test looks.
struct Message {
    QString caption;
    QString text;
};

// Records each message box and presses the given button.
std::function<bool(QWidget*)> AnswerMessages(std::vector<Message>& seen,
                                             QMessageBox::StandardButton button) {
    // The list is captured by reference, so it must outlive the answerer that holds this function.
    // The tests declare it first, which makes it the later of the two to be destroyed.
    return [&seen, button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Some other modal window: it is left open and offered again on the next tick.
        if (box == nullptr)
            return false;
        // Taken before the click, which ends the box.
        seen.push_back({box->windowTitle(), box->text()});
        QAbstractButton* b = box->button(button);
        // A plain message offers neither Yes nor No, so OK stands in for the button asked for.
        if (b == nullptr)
            b = box->button(QMessageBox::Ok);
        b->click();
        return true;
    };
}

// The program as src/ui/main.cpp builds it, over the source tree's pages.
class WebWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::Options options;
        // A copy of the shipped data folder, so a test may add a page of its own to it.
        std::filesystem::copy(std::filesystem::path(TARVIK_SOURCE_DIR) / "resources",
                              test::TestPath("data"), std::filesystem::copy_options::recursive);
        options.base_folder = FindDataFolder(test::TestPath("data"), {});
        app_ = std::make_unique<Application>(ui_, options);
        app_->Initialise();
    }

    // Builds the window (after the settings a test wants are in place) and waits for Start.
    void Open() {
        // Built in order of dependence: the window takes the application and the runner, and ui_
        // can be pointed at the window only once it exists.
        runner_ = std::make_unique<CommandRunner>(*app_);
        window_ = std::make_unique<MainWindow>(*app_, *runner_);
        ui_.Attach(window_.get());
        window_->resize(1000, 700);
        window_->show();
        // A fatal assertion in a helper leaves only the helper. The tests therefore wrap their
        // calls to Open and KeyInPage in ASSERT_NO_FATAL_FAILURE, which ends the test as well.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        ASSERT_TRUE(WaitReady(Page(), "Start.htm")) << Address().toStdString();
    }

    void TearDown() override {
        // There is no window when a test never reached Open. Otherwise ui_ lets go of it first, so
        // that it keeps no pointer to a destroyed window; then window, runner and application go
        // in the reverse of the order they were built in.
        if (window_) {
            ui_.Attach(nullptr);
            window_->CloseForQuit();
            window_.reset();
        }
        runner_.reset();
        app_.reset();
    }

    QWebEnginePage& Page() { return *window_->Html().View().page(); }
    QWebEnginePage& MenuPage() { return *window_->Menu().View().page(); }
    QString Address() { return window_->Html().Address(); }

    // Runs a command from the page's script; the answer object once it came back.
    QVariantMap RunFromPage(const QString& command) {
        // The command's answer comes through a callback, so the script parks it in window.answer
        // where it can be polled. Clearing it first matters when a test runs several commands on
        // one page: the previous answer would otherwise pass for the new one.
        Eval(Page(), QStringLiteral("window.answer = null; tarvik.run(%1, function (a) { "
                                    "window.answer = a; }); true")
                         .arg(Quoted(command)));
        // Not an ASSERT, which cannot be used in a function that returns a value. If no answer
        // came, the caller gets an empty map and its own checks fail on that.
        EXPECT_TRUE(WaitTrue(Page(), QStringLiteral("window.answer")));
        return Eval(Page(), QStringLiteral("window.answer")).toMap();
    }

    // Makes a single-quoted JavaScript literal. Backslashes are doubled before quotes are escaped:
    // it's becomes 'it\'s'. In the other order the backslash added for the quote would be doubled
    // as well, and the quote would end the literal early.
    static QString Quoted(const QString& text) {
        QString escaped = text;
        escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
        return QLatin1Char('\'') + escaped + QLatin1Char('\'');
    }

    // A key typed into the HTML page, with the page's focus as the script left it.
    void KeyInPage(Qt::Key key) {
        // The web view passes its focus on to an inner widget that takes the keyboard input for
        // the page, so the key has to be sent there and not to the view.
        QWidget* target = window_->Html().View().focusProxy();
        ASSERT_NE(target, nullptr);
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // first, and the focus is waited for before the key is sent.
        window_->activateWindow();
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, kLimitMs));
        QTest::keyClick(target, key);
    }

    // Points the instrument link at a port and returns the settings node.
    void SetInstrumentPort(const std::string& device) {
        // The tests call this before Open, so the port and the baud rate are in the settings by
        // the time the window and its pages come up.
        auto dialog = app_->Settings()
                          ->CreateNode("Communications")
                          ->CreateNode("ORV")
                          ->CreateNode("ConnectSerialDialog");
        dialog->SetItem("Port", Variant(device));
        dialog->SetItem("BaudRate", Variant(std::int32_t{9600}));
    }

    // Members are destroyed in reverse order, so ui_ outlives the application that was built with
    // it.
    QtUserInterface ui_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<CommandRunner> runner_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(WebWindow, PageScriptRunsCommandsAndTheWindowFollows) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Address().endsWith("/Views/Start.htm"));
    EXPECT_EQ(Eval(Page(), "tarvik.objects().Application.Name").toString(), "Tarvik");
    EXPECT_EQ(Eval(Page(), "tarvik.objects().Application.TabCount").toInt(), 1);

    const QVariantMap answer = RunFromPage("ShowDataPage");
    EXPECT_EQ(answer.value("status").toString(), "Done");
    EXPECT_TRUE(answer.value("ok").toBool());
    EXPECT_EQ(answer.value("value").toInt(), 0);
    EXPECT_NE(window_->VisiblePage(), &window_->Html());
    // The data page's title has brackets for the file, empty here because none is loaded. The
    // start page's title, checked below, has no brackets at all.
    EXPECT_EQ(window_->windowTitle(), "Corrantis: Tarvik-Measurement []");

    // Back to the start page: a new page and a new context, drawn again.
    Eval(Page(), "document.documentElement.dataset.ready = 'old'; true");
    // The page shown before was Start.htm as well, so its name and its mark '1' would satisfy
    // WaitReady at once. With the mark overwritten by 'old', only a freshly loaded document can
    // pass.
    runner_->Run("ShowStartPage");
    EXPECT_EQ(window_->VisiblePage(), &window_->Html());
    ASSERT_TRUE(WaitReady(Page(), "Start.htm"));
    EXPECT_EQ(window_->windowTitle(), "Corrantis: Tarvik-Measurement");
}

TEST_F(WebWindow, PagesTakeTheDesktopsColoursAndWriteShowHelp) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // A copy of the window's palette with three roles replaced by colours written in hexadecimal,
    // so that they can be compared directly with the page's variables: 0x20, 0x22, 0x25 is
    // "#202225".
    QPalette dark = window_->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x22, 0x25));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    // The desktop's colours change while the pages are shown: both follow without a reload.
    window_->setPalette(dark);
    // A custom property's value comes back as the text it was set to, possibly with blanks around
    // it, hence the trim.
    const auto css = [&](QWebEnginePage& page, const char* variable) {
        return Eval(page, QStringLiteral("getComputedStyle(document.body)."
                                         "getPropertyValue('--%1').trim()")
                              .arg(QLatin1String(variable)))
            .toString();
    };
    // The colours reach the page some time after setPalette, so the first one is waited for. The
    // two after it are read straight away, which relies on all three arriving together.
    EXPECT_TRUE(QTest::qWaitFor([&] { return css(Page(), "window") == "#202225"; }, kLimitMs));
    EXPECT_EQ(css(Page(), "windowText"), "#e8e8e8");
    EXPECT_EQ(css(Page(), "highlight"), "#3daee9");
    EXPECT_TRUE(QTest::qWaitFor([&] { return css(MenuPage(), "window") == "#202225"; }, kLimitMs));
    // For a real property the computed style gives decimal numbers in place of the hexadecimal
    // text: 0x20, 0x22, 0x25 are 32, 34, 37. This shows that the variable is really used for
    // drawing.
    EXPECT_EQ(Eval(Page(), "getComputedStyle(document.body).backgroundColor").toString(),
              "rgb(32, 34, 37)");
    EXPECT_TRUE(Eval(Page(), "getComputedStyle(document.body).fontFamily")
                    .toString()
                    .contains(window_->font().family()));

    // Help has to be on to begin with, or finding it off afterwards would prove nothing about the
    // page's assignment.
    ASSERT_TRUE(app_->ShowHelp());
    Eval(Page(), "tarvik.objects().Application.ShowHelp = false; true");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app_->ShowHelp(); }, kLimitMs));
}

TEST_F(WebWindow, AnUnknownCommandFromAPageIsToldAndTheProgramGoesOn) {
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<Message> seen;
    // Started before the command, because the error box has to be clicked away while RunFromPage
    // is still waiting for its answer.
    ModalAnswerer answerer(AnswerMessages(seen, QMessageBox::Ok));
    const QVariantMap answer = RunFromPage("NoSuchCommand now");
    EXPECT_EQ(answer.value("status").toString(), "InvalidCommand");
    EXPECT_FALSE(answer.value("ok").toBool());
    // The message names the command word only; the argument "now" is left out.
    EXPECT_EQ(answer.value("message").toString(), "Invalid command:NoSuchCommand");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "ERROR");
    EXPECT_EQ(seen[0].text, "Invalid command:NoSuchCommand");
    // Still answering.
    EXPECT_EQ(RunFromPage("ShowHtmlPage").value("status").toString(), "Done");
}

TEST_F(WebWindow, EnterWithNothingFocusedOnStartConnects) {
    // Nothing creates this path in the test's folder, so connecting must fail, and the error box
    // is the proof that Enter did run Connect.
    SetInstrumentPort((test::TestDir() / "no-such-device").string());
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<Message> seen;
    ModalAnswerer answerer(AnswerMessages(seen, QMessageBox::Ok));
    // A focused element would take Enter for itself, as the recent files test shows, so the focus
    // is dropped first. The guard covers a document without an active element.
    Eval(Page(), "document.activeElement && document.activeElement.blur(); true");
    ASSERT_NO_FATAL_FAILURE(KeyInPage(Qt::Key_Return));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, kLimitMs));
    EXPECT_EQ(seen[0].caption, "Error finding system");
    EXPECT_FALSE(app_->IsConnected());
    EXPECT_TRUE(window_->isVisible());
}

// A crew at the keyboard: the access keys printed on the Start page's buttons work before the
// page has the focus (at start nothing has it).
TEST_F(WebWindow, TheStartPagesAccessKeysWorkBeforeThePageHasTheFocus) {
    ASSERT_NO_FATAL_FAILURE(Open());
    window_->activateWindow();
    window_->Tabs().setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_->Tabs().hasFocus(); }, kLimitMs));
    QString opened;
    ModalAnswerer answerer([&opened](QWidget* w) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (dialog == nullptr)
            return false;
        opened = dialog->windowTitle();
        dialog->reject();
        return true;
    });
    QTest::keyClick(&window_->Tabs(), Qt::Key_P, Qt::AltModifier);  // "Program settings..."
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kLimitMs));
    EXPECT_EQ(opened, QStringLiteral("Program Settings"));
}

TEST_F(WebWindow, EscapeOnStartEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // No answerer is set up: with no instrument connected and nothing measured, the window is
    // expected to close without a question.
    ASSERT_NO_FATAL_FAILURE(KeyInPage(Qt::Key_Escape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, kLimitMs));
}

TEST_F(WebWindow, ConnectionPageShowsTheInstrumentAndEscapeAsksBeforeDisconnecting) {
    // Lives until the end of the test body, which is before TearDown. By then the last step of the
    // test has disconnected from it.
    test::SimProcess sim;
    ASSERT_TRUE(sim.Started());
    SetInstrumentPort(sim.Device());
    ASSERT_NO_FATAL_FAILURE(Open());
    runner_->Run("Connect");
    ASSERT_TRUE(app_->IsConnected());
    ASSERT_TRUE(Address().endsWith("/Views/Connection.htm"));
    ASSERT_TRUE(WaitReady(Page(), "Connection.htm"));
    EXPECT_EQ(Eval(Page(), "document.getElementById('model').textContent").toString(),
              QString::fromStdString(app_->System().InstrumentType()));
    // Without this, the comparison above would also hold for two empty texts.
    EXPECT_FALSE(app_->System().InstrumentType().empty());
    EXPECT_EQ(Eval(Page(), "document.getElementById('range').textContent").toString(),
              QString::fromStdString(app_->System().ProfilingRangeText()));
    // The menu panel offers Disconnect now.
    EXPECT_TRUE(WaitTrue(MenuPage(),
                         "!document.getElementById('disconnect').hidden && "
                         "document.getElementById('connect').hidden"));

    // Another cell count: a reload rebuilds the context with the new range text.
    app_->System().SetNumberOfCells(app_->System().NumberOfCells() + 3);
    // The file name stays Connection.htm, so once more only the overwritten mark tells the
    // reloaded page from the present one.
    Eval(Page(), "document.documentElement.dataset.ready = 'old'; true");
    runner_->Run("ShowHtmlPage");
    ASSERT_TRUE(WaitReady(Page(), "Connection.htm"));
    EXPECT_EQ(Eval(Page(), "document.getElementById('range').textContent").toString(),
              QString::fromStdString(app_->System().ProfilingRangeText()));

    // Puts a station into the measurement without waiting for the instrument, so that Escape has
    // collected data to ask about.
    app_->Data().AppendEdgeProfile();
    ASSERT_GT(app_->Data().StationCount(), 0);
    std::vector<Message> seen;
    // Held by pointer so that the answer can be changed from No to Yes in the course of the test.
    auto answerer = std::make_unique<ModalAnswerer>(AnswerMessages(seen, QMessageBox::No));
    Eval(Page(), "document.activeElement && document.activeElement.blur(); true");
    ASSERT_NO_FATAL_FAILURE(KeyInPage(Qt::Key_Escape));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, kLimitMs));
    EXPECT_EQ(seen[0].caption, "Cancel Measurement");
    EXPECT_EQ(seen[0].text, "Are you sure you want to cancel data collection?");
    EXPECT_TRUE(app_->IsConnected());
    EXPECT_TRUE(Address().endsWith("/Views/Connection.htm"));

    // The new answerer exists before the old one is destroyed, but no event loop runs in between,
    // so only the new one gets to act. Both write to the same list, which is why two messages are
    // expected in the end.
    answerer = std::make_unique<ModalAnswerer>(AnswerMessages(seen, QMessageBox::Yes));
    ASSERT_NO_FATAL_FAILURE(KeyInPage(Qt::Key_Escape));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !app_->IsConnected(); }, kLimitMs));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(Address().endsWith("/Views/Start.htm"));
}

TEST_F(WebWindow, RecentFilesAreListedOnStartAndOneOpens) {
    const std::filesystem::path file = test::TestPath("river.tds");
    std::filesystem::copy_file(test::DataPath("measurement_seeds/small.tds"), file);
    // Added first and therefore listed second: the latest file takes the place recent0. The test
    // never creates older.tds, yet two entries are expected, so an entry does not depend on its
    // file being there.
    AddToRecentFiles(*app_->Settings(), test::TestPath("older.tds").string());
    AddToRecentFiles(*app_->Settings(), file.string());
    ASSERT_NO_FATAL_FAILURE(Open());

    EXPECT_EQ(Eval(Page(), "document.querySelectorAll('#recent button').length").toInt(), 2);
    EXPECT_EQ(Eval(Page(), "document.getElementById('recent0').textContent").toString(),
              "river.tds");
    // The button shows the bare file name, while the command it carries holds the full path.
    EXPECT_EQ(Eval(Page(), "document.getElementById('recent0').dataset.command").toString(),
              QString::fromStdString(OpenFileCommand(file.string())));

    // Enter on the focused entry runs the entry, not the page's Enter (which would connect).
    Eval(Page(), "document.getElementById('recent0').focus(); true");
    ASSERT_NO_FATAL_FAILURE(KeyInPage(Qt::Key_Return));
    // The key goes to the page and the command comes back from it, both after keyClick has
    // returned, so the change of page is waited for.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window_->VisiblePage() != &window_->Html(); }, kLimitMs));
    EXPECT_EQ(window_->windowTitle().toStdString(),
              "Corrantis: Tarvik-Measurement [" + file.string() + "]");
    EXPECT_EQ(window_->Tabs().tabText(window_->Tabs().currentIndex()), "Full Transect");
}

// The address of a local file, as a page script writes it.
std::string FileUrl(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString().toStdString();
}

// A page script that tries to read each address (into results[name]: the text, or "refused")
// and to open a WebSocket (results.ws: "open" or "refused").
std::string ProbeScript(const std::vector<std::pair<std::string, std::string>>& reads,
                        const std::string& socket) {
    std::string script =
        "<script>window.results = {};"
        "function read(name, url) { var x = new XMLHttpRequest();"
        "  x.onload = function () { results[name] = x.responseText; };"
        "  x.onerror = function () { results[name] = 'refused'; };"
        "  try { x.open('GET', url); x.send(); } catch (e) { results[name] = 'refused'; } }";
    for (const auto& [name, url] : reads)
        script += "read('" + name + "', '" + url + "');";
    script += "try { var ws = new WebSocket('" + socket +
              "'); ws.onopen = function () { results.ws = 'open'; };"
              " ws.onclose = function () { results.ws = results.ws || 'refused'; };"
              "} catch (e) { results.ws = 'refused'; }</script>";
    return script;
}

TEST_F(WebWindow, PagesReadOnlyTheDataAndMeasurementFoldersAndReachNoServer) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // Whatever reaches the server is counted and hung up on, so a socket that got through ends
    // at once.
    QTcpServer server;
    int reached = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++reached;
            socket->abort();
            socket->deleteLater();
        }
    });
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const std::string port = std::to_string(server.serverPort());
    const std::filesystem::path river = test::TestPath("river");
    std::filesystem::create_directories(river);
    std::filesystem::copy_file(test::DataPath("measurement_seeds/small.tds"), river / "m.tds");
    std::ofstream(river / "note.txt") << "beside the measurement";
    std::ofstream(test::TestPath("secret.txt")) << "outside";
    const std::filesystem::path probe = test::TestPath("data/Views/probe.htm");
    std::ofstream(probe) << "<!DOCTYPE html><html><body>"
                         << ProbeScript({{"page", "tarvik.css"},
                                         {"passwd", "file:///etc/passwd"},
                                         {"outside", FileUrl(test::TestPath("secret.txt"))},
                                         {"measurement", FileUrl(river / "note.txt")},
                                         {"http", "http://127.0.0.1:" + port + "/x"}},
                                        "ws://127.0.0.1:" + port + "/")
                         << "</body></html>";
    const QString all = QStringLiteral(
        "results.page && results.passwd && results.outside && results.measurement && "
        "results.http && results.ws");
    const auto result = [&](const char* name) {
        return Eval(Page(), QStringLiteral("results.%1").arg(QLatin1String(name)))
            .toString()
            .toStdString();
    };

    window_->Html().ShowPage(probe);
    ASSERT_TRUE(WaitTrue(Page(), all));
    EXPECT_NE(result("page"), "refused");
    EXPECT_EQ(result("passwd"), "refused");
    EXPECT_EQ(result("outside"), "refused");
    EXPECT_EQ(result("measurement"), "refused");  // no measurement open yet
    EXPECT_EQ(result("http"), "refused");
    EXPECT_EQ(result("ws"), "refused");
    EXPECT_EQ(reached, 0);

    // With the measurement open its folder is readable too, and nothing else is.
    const CommandRun run = runner_->Run("OpenFile \"" + (river / "m.tds").string() + "\"");
    ASSERT_EQ(run.status, CommandStatus::Done) << run.message;
    Eval(Page(), "window.results = {}; true");  // not to be read as the new page's
    window_->Html().ShowPage(probe);
    ASSERT_TRUE(WaitTrue(Page(), all));
    EXPECT_EQ(result("measurement"), "beside the measurement");
    EXPECT_EQ(result("passwd"), "refused");
    EXPECT_EQ(result("outside"), "refused");
    EXPECT_EQ(result("ws"), "refused");
    EXPECT_EQ(reached, 0);
}

TEST_F(WebWindow, LinksAwayFromAPageAreRefused) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::filesystem::path page = test::TestPath("data/Views/links.htm");
    std::ofstream(page) << "<!DOCTYPE html><html><body><a id='away' href='Start.htm'>x</a>"
                           "</body></html>";
    window_->Html().ShowPage(page);
    ASSERT_TRUE(WaitTrue(Page(), "document.getElementById('away')"));
    QSignalSpy refused(&window_->Html().WebPage(), &LocalWebPage::linkRefused);
    Eval(Page(), "document.getElementById('away').click(); true");
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.count() == 1; }, kLimitMs));
    EXPECT_TRUE(Page().url().toString().endsWith("/links.htm"));
}

// The report page is the user's choice (program settings), so it lies in a folder of its own.
TEST_F(WebWindow, TheReportViewFollowsNoLinkOpensNoWindowAndReadsNoOtherFile) {
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::filesystem::path folder = test::TestPath("reports");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "other.htm") << "<html><body>other</body></html>";
    std::ofstream(folder / "Report.htm")
        << "<!DOCTYPE html><html><body><a id='away' href='other.htm'>x</a>"
        << ProbeScript({{"own", "other.htm"}, {"passwd", "file:///etc/passwd"}},
                       "wss://127.0.0.1:9/")
        << "</body></html>";
    app_->Settings()->CreateNode("Report")->SetItem("ReportPath",
                                                    Variant((folder / "Report.htm").string()));
    QString title;
    QVariantMap seen;
    int linksRefused = 0;
    QString after;
    ModalAnswerer answerer([&](QWidget* w) {
        auto* report = qobject_cast<ReportView*>(w);
        if (report == nullptr)
            return false;
        QWebEnginePage& page = report->WebPage();
        if (!Eval(page, "!!(window.results && results.own && results.passwd && results.ws)")
                 .toBool())
            return false;
        title = report->windowTitle();
        seen = Eval(page, "results").toMap();
        seen["opened"] = Eval(page, "window.open('other.htm') === null");
        QSignalSpy refused(&report->WebPage(), &LocalWebPage::linkRefused);
        Eval(page, "document.getElementById('away').click(); true");
        if (!QTest::qWaitFor([&] { return refused.count() == 1; }, kLimitMs))
            ADD_FAILURE() << "the report's link was neither refused nor followed";
        linksRefused = refused.count();
        after = page.url().toString();
        report->reject();
        return true;
    });
    runner_->Run("ViewReport");
    ASSERT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(title, "Discharge Report");
    EXPECT_EQ(seen.value("own").toString().toStdString(), "<html><body>other</body></html>");
    EXPECT_EQ(seen.value("passwd").toString().toStdString(), "refused");
    EXPECT_EQ(seen.value("ws").toString().toStdString(), "refused");
    EXPECT_TRUE(seen.value("opened").toBool());  // window.open gave no window
    EXPECT_EQ(linksRefused, 1);
    EXPECT_TRUE(after.endsWith("/Report.htm")) << after.toStdString();
}

TEST_F(WebWindow, MenuPanelFitsItsRowAndRaisesNativeIdentifiers) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(WaitReady(MenuPage(), "Menu.htm"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const int bar = Eval(MenuPage(),
                                 "Math.ceil(document.getElementById('menubar')."
                                 "getBoundingClientRect().height)")
                                .toInt();
            return bar > 0 && window_->Menu().height() == bar;
        },
        kLimitMs));
    EXPECT_LT(window_->Menu().height(), 60);
    // Nothing loaded and no instrument: no Save, Export or Report; Connect rather than
    // Disconnect.
    EXPECT_TRUE(Eval(MenuPage(), "document.getElementById('save').disabled").toBool());
    EXPECT_TRUE(Eval(MenuPage(), "document.getElementById('export').disabled").toBool());
    EXPECT_TRUE(Eval(MenuPage(), "document.getElementById('disconnect').hidden").toBool());
    EXPECT_FALSE(Eval(MenuPage(), "document.getElementById('connect').hidden").toBool());

    QSignalSpy raised(&window_->Menu(), &MenuPanel::nativeCommand);
    // The popup opens below the button; close it as soon as it shows.
    PopupCloser closer;
    Eval(MenuPage(), "document.getElementById('help').click(); true");
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, kLimitMs));
    EXPECT_EQ(raised[0][0].toInt(), 279);
    const QRect anchor = raised[0][1].toRect();
    EXPECT_GT(anchor.width(), 0);
    EXPECT_GT(anchor.height(), 0);
    EXPECT_EQ(Eval(MenuPage(),
                   "Math.round(document.getElementById('help')."
                   "getBoundingClientRect().left)")
                  .toInt(),
              anchor.left());
}

TEST_F(WebWindow, EnterOnAFocusedMenuButtonIsTheButtonsNotThePages) {
    SetInstrumentPort((test::TestDir() / "no-such-device").string());
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(WaitReady(MenuPage(), "Menu.htm"));
    std::vector<Message> seen;
    ModalAnswerer answerer(AnswerMessages(seen, QMessageBox::Ok));
    QSignalSpy raised(&window_->Menu(), &MenuPanel::nativeCommand);
    PopupCloser closer;

    QWidget* target = window_->Menu().View().focusProxy();
    ASSERT_NE(target, nullptr);
    window_->activateWindow();
    target->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, kLimitMs));
    Eval(MenuPage(), "document.getElementById('tools').focus(); true");
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, kLimitMs));
    EXPECT_EQ(raised[0][0].toInt(), 277);
    // The start page's Enter (Connect) did not run.
    EXPECT_TRUE(seen.empty());

    // With nothing focused in the panel, Enter is the visible page's: it connects.
    Eval(MenuPage(), "document.activeElement && document.activeElement.blur(); true");
    QTest::keyClick(target, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, kLimitMs));
    EXPECT_EQ(seen[0].caption, "Error finding system");
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(WebWindow, AfterAMenuPopupEnterIsThePagesAgain) {
    SetInstrumentPort((test::TestDir() / "no-such-device").string());
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(WaitReady(MenuPage(), "Menu.htm"));
    std::vector<Message> seen;
    ModalAnswerer answerer(AnswerMessages(seen, QMessageBox::Ok));
    QSignalSpy raised(&window_->Menu(), &MenuPanel::nativeCommand);
    PopupCloser closer;
    window_->activateWindow();
    window_->Html().View().setFocus();

    // A click on Help, as the mouse does it: the panel takes the focus, the popup opens and
    // closes.
    QWidget* menu = window_->Menu().View().focusProxy();
    ASSERT_NE(menu, nullptr);
    const QVariantList box = Eval(MenuPage(),
                                  "(function () { const r = document.getElementById('help')."
                                  "getBoundingClientRect(); return [r.left + r.width / 2, "
                                  "r.top + r.height / 2]; })()")
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return raised.count() == 1; }, kLimitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, kLimitMs));

    // The focus is the page's again: Enter connects (the start page's Enter) and opens no popup.
    QWidget* focus = window_->focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(window_->Menu().isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, kLimitMs));
    EXPECT_EQ(seen[0].caption, "Error finding system");
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(WebWindow, AboutBoxShowsTheNameAndVersionAndClosesOnEscape) {
    ASSERT_NO_FATAL_FAILURE(Open());
    QString title;
    QString version;
    bool fixed = false;
    ModalAnswerer answerer([&](QWidget* w) {
        auto* about = qobject_cast<AboutDialog*>(w);
        if (about == nullptr)
            return false;
        QWebEnginePage& page = *about->View().page();
        if (!Eval(page,
                  "!!document.documentElement && "
                  "document.documentElement.dataset.ready === '1'")
                 .toBool())
            return false;
        // The box is as tall as its text, with no empty band or resize strip under OK.
        const int bottom =
            Eval(page, "Math.ceil(document.body.getBoundingClientRect().bottom)").toInt();
        if (bottom <= 0 || std::abs(about->height() - bottom) > 1)
            return false;
        fixed = about->minimumSize() == about->maximumSize();
        title = about->windowTitle();
        version = Eval(page, "document.getElementById('version').textContent").toString();
        Eval(page,
             "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'})); "
             "true");
        return true;
    });
    runner_->Run("HelpAbout");
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(title, "About Tarvik");
    EXPECT_TRUE(fixed);
    EXPECT_EQ(version, QString::fromStdString(app_->VersionString()));
}

}  // namespace
}  // namespace tarvik::ui
