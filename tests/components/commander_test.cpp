/*
 * Checks how a command line becomes a call. Commander splits the text into a name and parameters,
 * looks the name up and calls the registered handler with the number given at registration, then
 * hands back the value and result that the handler set. A recording handler keeps what it was
 * called with, so the tests can compare both ends. The last test covers ObjectCollection, the set
 * of named pointers passed along as the context of a command.
 */
#include "components/commander.h"

#include <gtest/gtest.h>

#include "components/object_collection.h"

namespace tarvik {
namespace {

// Stores the arguments of the latest call and answers with a value built from the first two
// parameters, so one Execute shows what went in and what came out. The context is kept as a bare
// pointer, to be compared and not owned.
struct Recorder : ICommandHandler {
    int number = 0;
    std::string name;
    std::vector<std::string> params;
    const ObjectCollection* context = nullptr;
    void CommandHandler(int n, const std::string& cmd, const Collection& p,
                        const ObjectCollection* ctx, Variant& value, bool& result) override {
        number = n;
        name = cmd;
        context = ctx;
        params.clear();
        for (int i = 0; i < p.Count(); ++i)
            params.push_back(p.Item(i).ToText());
        // The first parameter, as handlers read it, and the second empty when absent.
        value = Variant(p.GetItemValue(0, Variant("")).ToText() + "|" +
                        p.GetItemValue(1, Variant("")).ToText());
        // Number 99 serves as the refused command; other numbers report success.
        result = n != 99;
    }
};

TEST(Commander, SplitsNamesAndQuotedParameters) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    // Quotes keep blanks inside one parameter and are dropped, so "" still yields an empty
    // parameter. Runs of blanks and tabs outside quotes count as one break, and an unclosed quote
    // runs to the end of the text.
    const Case cases[] = {
        {"ShowResultsPage 3", {"ShowResultsPage", "3"}},
        {"OpenFile \"/home/crew/HelData/Tarvik/Site1 0707020905.tds\"",
         {"OpenFile", "/home/crew/HelData/Tarvik/Site1 0707020905.tds"}},
        {"  Connect  ", {"Connect"}},
        {"Cmd \"\" b", {"Cmd", "", "b"}},
        {"Cmd a\t\tb", {"Cmd", "a", "b"}},
        {"Cmd \"unterminated path", {"Cmd", "unterminated path"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Commander::Split(c.text), c.parts);
    }
}

TEST(Commander, CallsTheRegisteredHandlerWithItsNumber) {
    Commander commander;
    commander.SetHandlerName("Application");
    Recorder app;
    commander.Register("OpenFile", "Application", 1, app);
    commander.Register("ShowResultsPage", "Application", 20, app);
    commander.Register("Refused", "Application", 99, app);

    ObjectCollection ctx;
    // With one parameter the second part is empty, so the answer ends in the bar; without
    // parameters it is the bar alone.
    EXPECT_EQ(commander.Execute("OpenFile \"/a b/c.tds\"", &ctx), Variant("/a b/c.tds|"));
    EXPECT_EQ(app.number, 1);
    EXPECT_EQ(app.name, "OpenFile");
    EXPECT_EQ(app.context, &ctx);
    EXPECT_EQ(app.params, std::vector<std::string>{"/a b/c.tds"});

    // The name matches without regard to case, and leaving out the context is allowed.
    const auto out = commander.ExecuteWithResult("showresultspage");
    EXPECT_EQ(app.number, 20);
    EXPECT_TRUE(app.params.empty());
    EXPECT_EQ(out.value, Variant("|"));
    EXPECT_TRUE(out.result);
    EXPECT_FALSE(commander.ExecuteWithResult("Refused x y").result);
    EXPECT_EQ(commander.NumberOf("ShowResultsPage"), 20);
    EXPECT_EQ(commander.NumberOf("Nothing"), -1);
}

TEST(Commander, UnregisteredOrEmptyCommandsAreReported) {
    Commander commander;
    Recorder app;
    commander.Register("Connect", "Application", 3, app);
    try {
        commander.Execute("Conect now");
        // Reached just when Execute returns normally, which for the misspelt name would mean that
        // the error was lost.
        FAIL() << "no error";
    } catch (const ComponentError& e) {
        EXPECT_EQ(e.status(), ComponentStatus::NotFound);
        EXPECT_NE(std::string(e.what()).find("Conect"), std::string::npos);
    }
    EXPECT_THROW(commander.Execute("   "), ComponentError);
    // The number still has its starting value, so neither bad command reached the handler.
    EXPECT_EQ(app.number, 0);
}

TEST(ObjectCollection, NamedReferencesByNameAndPosition) {
    ObjectCollection objects;
    int application = 1;
    Collection collection;
    objects.Put("Application", &application);
    objects.Put("Collection", &collection);
    objects.Put("application", &application);  // same name: replaced, not added
    EXPECT_EQ(objects.Count(), 2);
    EXPECT_EQ(objects.Name(1), "Collection");
    EXPECT_EQ(objects.At<int>("APPLICATION"), &application);
    EXPECT_EQ(objects.At<Collection>("Collection"), &collection);
    // The type asked for must be the type that was stored: an int asked for as a Collection gives
    // null, the same answer as for an unknown name.
    EXPECT_EQ(objects.At<Collection>("Application"), nullptr);  // not that type
    EXPECT_EQ(objects.At<int>("Communicator"), nullptr);
    EXPECT_THROW(objects.Name(2), ComponentError);
}

}  // namespace
}  // namespace tarvik
