#include <gtest/gtest.h>

#include <QUrl>
#include <filesystem>
#include <fstream>

#include "support/test_dir.h"
#include "ui/web/local_web_page.h"

namespace tarvik::ui {
namespace {

// A data folder and a measurement folder side by side, a file outside both, and a link inside
// the data folder that points out of it.
TEST(LocalWebPage, OnlyQtResourcesInlineDataAndFilesInsideTheFoldersLoad) {
    const std::filesystem::path data = test::TestPath("share/tarvik");
    const std::filesystem::path crew = test::TestPath("river");
    std::filesystem::create_directories(data / "Views");
    std::filesystem::create_directories(crew);
    std::filesystem::create_directories(test::TestPath("share/tarvik-other"));
    std::ofstream(data / "Views/Start.htm") << "x";
    std::ofstream(crew / "photo.jpg") << "x";
    std::ofstream(test::TestPath("secret.txt")) << "x";
    std::filesystem::create_symlink(test::TestPath("secret.txt"), data / "Views/link.txt");
    const std::vector<std::filesystem::path> folders{data.string() + "/", crew};

    const auto file = [](const std::filesystem::path& p) {
        return QUrl::fromLocalFile(QString::fromStdString(p.string())).toString().toStdString();
    };
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {file(data / "Views/Start.htm"), true},
        {file(data / "Views/not-yet-written.htm"), true},
        {file(crew / "photo.jpg"), true},
        {"qrc:///qtwebchannel/qwebchannel.js", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"about:blank", true},
        {"file:///etc/passwd", false},
        {file(test::TestPath("secret.txt")), false},
        {file(data / "Views/link.txt"), false},  // a link out of the folder
        {file(data) + "/../../secret.txt", false},
        {file(test::TestPath("share/tarvik-other/x.htm")), false},  // a name that only begins alike
        {file(data), false},                                        // the folder itself
        {"file://otherhost" + (data / "Views/Start.htm").string(), false},
        {"http://127.0.0.1:8080/x.png", false},
        {"https://example.org/", false},
        {"ws://localhost/", false},
        {"wss://example.org/", false},
        {"ftp://host/file", false},
        {"about:srcdoc", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAllowedAddress(QUrl(QString::fromStdString(c.url)), folders), c.allowed)
            << c.url;

    // The root is never a folder of ours, and without folders no file loads.
    EXPECT_FALSE(IsAllowedAddress(QUrl("file:///etc/passwd"), {"/"}));
    EXPECT_FALSE(
        IsAllowedAddress(QUrl(QString::fromStdString(file(data / "Views/Start.htm"))), {}));
}

}  // namespace
}  // namespace tarvik::ui
