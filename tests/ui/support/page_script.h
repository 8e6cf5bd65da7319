#pragma once
// Scripts run in a web page of the window, for window tests: the value of one, and waits on a
// script's condition. The engine answers slowly on a loaded machine, so the limits are long.
#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

namespace tarvik::test {

inline constexpr int kPageScriptLimitMs = 60000;

// Runs a script in the page and waits for its value.
inline QVariant Eval(QWebEnginePage& page, const QString& script,
                     int limitMs = kPageScriptLimitMs) {
    bool done = false;
    QVariant result;
    page.runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, limitMs))
        ADD_FAILURE() << "no answer from the page to: " << script.toStdString();
    return result;
}

// Waits until the script's value is true.
inline bool WaitTrue(QWebEnginePage& page, const QString& script,
                     int limitMs = kPageScriptLimitMs) {
    return QTest::qWaitFor(
        [&] { return Eval(page, QStringLiteral("!!(%1)").arg(script), limitMs).toBool(); },
        limitMs);
}

// The page file named has connected to its host objects and drawn itself (the name matters:
// the page shown before it was ready too).
inline bool WaitReady(QWebEnginePage& page, const QString& file, int limitMs = kPageScriptLimitMs) {
    return WaitTrue(
        page,
        QStringLiteral("!!document.documentElement && location.pathname.endsWith('/%1') && "
                       "document.documentElement.dataset.ready === '1'")
            .arg(file),
        limitMs);
}

}  // namespace tarvik::test
