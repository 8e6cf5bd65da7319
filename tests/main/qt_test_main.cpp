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
    QApplication app(argc, argv);
    return tarvik::test::RunAllTestsInPrivateFolders();
}
