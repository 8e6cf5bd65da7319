#pragma once
// The operator's steps (support/app_workflow_fixture.h) against the simulated instrument in this
// process: the communicator's connection opens its port on an InstrumentLine, so a measurement
// runs with no simulator process and no pseudo-terminal, as fast as the collection worker polls.
#include "sim/instrument.h"
#include "sim/instrument_port.h"
#include "sim/river_file.h"
#include "support/app_workflow_fixture.h"

namespace tarvik::test {

// The river, the instrument and the line to it; made before the Application and gone after it.
struct InMemoryInstrument {
    static sim::InstrumentOptions Options() {
        sim::InstrumentOptions o;
        o.profiles_per_burst = 2;
        return o;
    }

    sim::RiverModel river_{sim::DemoRiver()};
    sim::Instrument instrument_{Options(), river_, 1, sim::Behaviour{}};
    sim::InstrumentLine line_{instrument_};
};

class InMemoryWorkflowTest : protected InMemoryInstrument, public AppWorkflowSteps {
  protected:
    static constexpr const char* kDevice = "/dev/in-memory-orv";

    void SetUp() override {
        app_.Communicator().SetPortFactory(line_.Factory());
        SetUpApp(kDevice);
        // The worker polls the line every 10 ms; the timer need not wait longer than that.
        tick_pause_ = std::chrono::milliseconds(1);
    }
};

}  // namespace tarvik::test
