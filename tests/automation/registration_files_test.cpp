/*
 * Checks the texts and paths that register the program with the desktop and the session bus:
 * quoted Exec values, the contents of the three files, and the folders they go to. The quoting
 * functions return an empty optional for a path they refuse. One test has a real shell read the
 * quoted value back; the path test changes HOME and XDG_DATA_HOME for the whole test process and
 * leaves them changed.
 */
#include "automation/registration_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "support/run_process.h"
#include "support/test_dir.h"

namespace tarvik::automation {
namespace {

TEST(DesktopExecArgument, QuotesAndEscapesInTheOrderTheReaderUndoesThem) {
    // The reader undoes string escapes first and Exec quoting second, so one backslash in a path
    // is doubled twice and ends up as four. A percent sign is doubled because a single one starts
    // a field code such as %f.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"/usr/bin/tarvik", R"("/usr/bin/tarvik")"},
        {"/opt/my app/tarvik", R"("/opt/my app/tarvik")"},
        // quoting escape \" becomes \\" once the string escape doubles the backslash
        {R"(/opt/a"b/tarvik)", R"("/opt/a\\"b/tarvik")"},
        {R"(/opt/a\b/tarvik)", R"("/opt/a\\\\b/tarvik")"},
        {"/opt/$HOME/`x`/tarvik", R"("/opt/\\$HOME/\\`x\\`/tarvik")"},
        {"/opt/100%/tarvik", R"("/opt/100%%/tarvik")"},
        {"/opt/it's/tarvik", R"("/opt/it's/tarvik")"},
    };
    // The fallback text turns an unexpected refusal into a readable mismatch instead of an access
    // to an empty optional.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, DesktopExecArgument(c.path).value_or("<none>")) << c.path;
    EXPECT_FALSE(DesktopExecArgument("/opt/a\nb/tarvik"));
    EXPECT_FALSE(DesktopExecArgument("/opt/a\tb/tarvik"));
}

// The bus splits the service file's Exec as a POSIX shell would; the shell is the judge.
TEST(ServiceExecArgument, AShellReadsBackTheExactPath) {
    for (const std::string path :
         {"/usr/bin/tarvik", "/opt/my app/tarvik", "/opt/it's/tarvik", R"(/opt/a"b\c/tarvik)",
          "/opt/$HOME/`x`/*;|&/tarvik", "/opt/''/tarvik"}) {
        const auto argument = ServiceExecArgument(path);
        ASSERT_TRUE(argument) << path;
        // No escape of its own: a backslash the bus's file reader took up would be lost.
        EXPECT_EQ(std::count(path.begin(), path.end(), '\\'),
                  std::count(argument->begin(), argument->end(), '\\'))
            << *argument;
        // The argument is pasted in bare, so the shell does the splitting and unquoting. If a
        // space were left unprotected, printf would join the two words and the space would be
        // missing from the output.
        const auto shell = test::RunProcess({"/bin/sh", "-c", "printf '%s' " + *argument});
        EXPECT_EQ(0, shell.exit_code) << shell.err;
        EXPECT_EQ(path, shell.out) << *argument;
    }
    // A line break would end the Exec line in the service file, so such a path gets no argument.
    EXPECT_FALSE(ServiceExecArgument("/opt/a\nb/tarvik"));
}

TEST(RegistrationFiles, NameTheProgramTheTypeAndTheBusName) {
    const std::string service = ServiceFileText("'/opt/t/tarvik'");
    EXPECT_EQ("[D-BUS Service]\nName=io.tarvik.Tarvik\nExec='/opt/t/tarvik'\n", service);
    const std::string desktop = DesktopEntryText("\"/opt/t/tarvik\"");
    EXPECT_EQ(0u, desktop.find("[Desktop Entry]\n"));
    // The newlines on both sides make each entry match as a whole line. The %f stands outside the
    // quotes, where the launcher replaces it with the file to open.
    for (const char* line : {"\nType=Application\n", "\nExec=\"/opt/t/tarvik\" %f\n",
                             "\nMimeType=application/x-tarvik-measurement;\n", "\nIcon=tarvik\n",
                             "\nCategories=Education;Science;\n"})
        EXPECT_NE(std::string::npos, desktop.find(line)) << line;
    const std::string mime = MimeTypeText();
    EXPECT_NE(std::string::npos,
              mime.find("<mime-type type=\"application/x-tarvik-measurement\">"));
    EXPECT_NE(std::string::npos, mime.find("<glob pattern=\"*.tds\"/>"));
    // The type is recognised by file extension alone; no content rule is written.
    EXPECT_EQ(std::string::npos, mime.find("<magic"));
}

TEST(RegistrationPaths, FollowXdgDataHomeElseHome) {
    const std::filesystem::path home = test::TestPath("h");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", "/data/x", 1);
    auto paths = UserRegistrationPaths();
    ASSERT_TRUE(paths);
    EXPECT_EQ("/data/x/dbus-1/services/io.tarvik.Tarvik.service", paths->service.string());
    EXPECT_EQ("/data/x/applications/io.tarvik.Tarvik.desktop", paths->desktop.string());
    EXPECT_EQ("/data/x/mime/packages/io.tarvik.Tarvik.xml", paths->mime.string());

    // An empty or relative XDG_DATA_HOME counts as not set, so the folder under HOME is used.
    for (const char* ignored : {"", "relative/share"}) {
        setenv("XDG_DATA_HOME", ignored, 1);
        paths = UserRegistrationPaths();
        ASSERT_TRUE(paths);
        EXPECT_EQ(home / ".local/share", paths->data_home) << ignored;
    }
    unsetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME unset and HOME relative there is no usable base folder, and no paths are
    // returned.
    setenv("HOME", "relative", 1);
    EXPECT_FALSE(UserRegistrationPaths());
}

}  // namespace
}  // namespace tarvik::automation
