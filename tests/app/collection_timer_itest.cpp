// The collection timer's tick against the instrument simulator: what one tick takes into the
// station being collected.
#include <gtest/gtest.h>

#include "support/app_workflow_fixture.h"

namespace tarvik {
namespace {

class CollectionTimer : public test::AppWorkflowTest {};

// More records waiting at a tick than the station lacks: it takes what it lacks, no more.
TEST_F(CollectionTimer, ATickTakesNoMoreThanTheStationLacks) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(StartEdge());
    for (const std::size_t waiting : {std::size_t{2}, std::size_t{5}}) {
        SCOPED_TRACE(waiting);
        EnterAt(5.0 * static_cast<double>(waiting));
        ASSERT_EQ(Stage(), 5);
        ASSERT_TRUE(test::WaitUntil([&] { return app_.Communicator().WaitingRecords() >= waiting; },
                                    std::chrono::seconds(20)));
        app_.Window().TimerTick();
        ASSERT_EQ(Stage(), 3);
        const StationEntry& s =
            app_.Data().Stations()[static_cast<std::size_t>(app_.Data().LatestStation())];
        EXPECT_EQ(s.endProfile - s.startProfile + 1, 2);
        Enter();  // accept
        ASSERT_EQ(Stage(), 2);
    }
}

}  // namespace
}  // namespace tarvik
