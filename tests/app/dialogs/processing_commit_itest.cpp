// The processing commit while the instrument is connected (in this process): it reprocesses
// what was received, and leaves the modified flag alone.
#include <gtest/gtest.h>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/snr_threshold_model.h"
#include "support/in_memory_workflow_fixture.h"

namespace tarvik::test {
namespace {

class ConnectedCommit : public InMemoryWorkflowTest {};

TEST_F(ConnectedCommit, LeavesTheModifiedFlagAloneWhileAPortIsOpen) {
    ASSERT_NO_FATAL_FAILURE(StartWithStations({2.0}));
    app_.Data().SetChanged(false);
    TakeEvents();
    ui_.OnDialog(kDialogSnrThreshold, [](const DialogContext& context) {
        SnrThresholdModel model(context);
        EXPECT_EQ(model.Save({"4.5"}), std::nullopt);
        return DialogResult::Ok;
    });
    EXPECT_EQ(app_.Run("ShowSNRCutoff").status, CommandStatus::Done);
    EXPECT_EQ(app_.Run("VelocityReferenceBottomTrack").status, CommandStatus::Done);
    EXPECT_EQ(app_.System().SnrThreshold(), 4.5);
    EXPECT_EQ(app_.System().VelocityReference(), 1);
    const std::vector<int> events = TakeEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), int{kEventDataSet}), 2);
    EXPECT_FALSE(app_.Data().Changed());
}

}  // namespace
}  // namespace tarvik::test
