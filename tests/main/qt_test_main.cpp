// Test entry of the window's suites: real widgets on the offscreen platform (WebEngine without
// its sandbox and GPU, as CI machines need), every test in a folder of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>

#include "support/test_dir.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The folders outlive the application: the web engine's threads write into the profile
    // there until the application is gone, so the folder is removed only after that.
    tarvik::test::PrivateTestFolders folders;
    int status = 2;
    {
        QApplication app(argc, argv);
        status = folders.Run();
    }
    return status;
}
