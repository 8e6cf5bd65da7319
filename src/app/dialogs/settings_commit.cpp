#include "app/dialogs/settings_commit.h"

#include "app/dialogs/settings_draft.h"
#include "app/panel_host.h"
#include "processing/orv_processed_data.h"
#include "processing/sample_data_event.h"

namespace tarvik {

void CommitProcessingSettings(SettingsDraft& draft, COrvProcessedData& data, IPanelHost& host) {
    draft.Store();
    CommitProcessingChange(data, host);
}

void CommitProcessingChange(COrvProcessedData& data, IPanelHost& host) {
    data.ReprocessAll();
    host.NotifyViews(kEventDataSet);
    // With a port open the flag is left to the recording.
    if (!host.IsConnected())
        data.SetChanged(true);
}

}  // namespace tarvik
