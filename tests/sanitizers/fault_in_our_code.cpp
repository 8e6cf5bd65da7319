// A fault of our own among the outside libraries' noise: the web engine runs a page (its leaks
// and races are suppressed), then our code leaks a block and, in the thread sanitizer's build,
// races on a counter. The sanitizer runs must still report both, so that no suppression
// reaches our code.
#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Kept from the optimiser; the leak and the race are on purpose.
int* volatile g_kept = nullptr;
int g_counter = 0;

__attribute__((noinline)) void LeakABlockOfOurOwn() {
    int* block = new int[64];
    block[0] = 1;
    g_kept = block;
    g_kept = nullptr;
}

__attribute__((noinline)) void RaceOnACounterOfOurOwn() {
    std::thread a([] { ++g_counter; });
    std::thread b([] { ++g_counter; });
    a.join();
    b.join();
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int status = 0;
    {
        QApplication app(argc, argv);
        QWebEngineView view;
        QObject::connect(&view, &QWebEngineView::loadFinished, &app, [&] { app.quit(); });
        QTimer::singleShot(60000, &app, [&] {
            std::fprintf(stderr, "the page did not load\n");
            status = 2;
            app.quit();
        });
        view.setHtml(QStringLiteral("<p>a page</p>"));
        view.show();
        app.exec();
    }
    LeakABlockOfOurOwn();
    RaceOnACounterOfOurOwn();
    std::printf("counter %d\n", g_counter);
    return status;
}
