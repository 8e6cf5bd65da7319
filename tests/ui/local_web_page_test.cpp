/*
 * Runs IsLocalAddress over a table of addresses with the expected answer for each: file, qrc and
 * data addresses and about:blank are local, while a web server on this very machine is not.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "ui/web/local_web_page.h"

namespace tarvik::ui {
namespace {

TEST(LocalWebPage, OnlyTheProgramsOwnAddressesLoad) {
    struct Case {
        const char* url;
        bool local;
    };
    const Case cases[] = {
        {"file:///usr/share/tarvik/Views/Start.htm", true},
        {"qrc:///qtwebchannel/qwebchannel.js", true},
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"about:blank", true},
        {"http://127.0.0.1:8080/x.png", false},
        {"https://example.org/", false},
        {"ws://localhost/", false},
        {"ftp://host/file", false},
        {"about:srcdoc", false},
        {"javascript:alert(1)", false},
    };
    // A wrong row does not stop the loop, so each failure prints its address.
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalAddress(QUrl(QString::fromLatin1(c.url))), c.local) << c.url;
}

}  // namespace
}  // namespace tarvik::ui
