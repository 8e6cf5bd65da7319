// SetSystemTime against the simulator on a real pseudo-terminal: the clock lines sent move the
// instrument's clock to the computer's local time; a line that is gone says so.
#include <gtest/gtest.h>

#include <ctime>

#include "components/link/link.h"
#include "support/app_workflow_fixture.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;

// The simulator's clock ("OK clock=YYYY/MM/DD hh:mm:ss") as seconds of a UTC calendar; -1
// when the reply is not one.
long long ClockSeconds(const std::string& reply) {
    std::tm t{};
    if (std::sscanf(reply.c_str(), "OK clock=%d/%d/%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec) != 6)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t));
}

// The computer's local time read as a calendar, as the clock lines carry it.
long long LocalCalendarSeconds() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return static_cast<long long>(timegm(&t));
}

class SetSystemTime : public AppWorkflowTest {};

TEST_F(SetSystemTime, MovesTheInstrumentClockToTheComputersTime) {
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected());
    ASSERT_EQ(app_.Window().CurrentTab(), 1);
    // An instrument whose clock is years off.
    ASSERT_TRUE(app_.Communicator().Link()->SendLines("Date 2001/02/03\rTime 04:05:06"));
    const long long off = ClockSeconds(sim_.Control("clock"));
    ASSERT_GT(off, 0);
    EXPECT_LT(off, LocalCalendarSeconds() - 365LL * 86400);

    ui_.calls.clear();
    const CommandRun run = app_.Run("SetSystemTime");
    EXPECT_EQ(run.status, CommandStatus::Done) << run.message;
    EXPECT_EQ(LastMessage(), "System time set to computer time.");
    EXPECT_EQ(LastCaption(), "System updated");
    EXPECT_NE(std::find(ui_.calls.begin(), ui_.calls.end(), "ShowHtmlPage "), ui_.calls.end());
    const long long set = ClockSeconds(sim_.Control("clock"));
    EXPECT_LE(std::llabs(set - LocalCalendarSeconds()), 5) << sim_.Control("clock");
}

TEST_F(SetSystemTime, APulledCableIsToldAndTheCommandFails) {
    app_.Execute("Connect");
    ASSERT_TRUE(app_.IsConnected());
    ASSERT_EQ(sim_.Control("hangup").rfind("OK", 0), 0u);
    ASSERT_TRUE(sim_.WaitExit(10s));
    const CommandRun run = app_.Run("SetSystemTime");
    EXPECT_FALSE(run.result);
    EXPECT_EQ(LastMessage(), "Unable set system time.");
    EXPECT_EQ(LastCaption(), "Error communicating with system");
}

}  // namespace
}  // namespace tarvik::test
