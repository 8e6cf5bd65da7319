#pragma once
// The one commit of the processing settings, used by every processing dialog on Apply and on
// OK, and by the velocity-reference commands: store the edits, reprocess the whole measurement
// once, raise the data-set event and, when no instrument port is open (a stored measurement
// under review), mark the measurement modified so that closing it asks to save.
namespace tarvik {

class COrvProcessedData;
class IPanelHost;
class SettingsDraft;

void CommitProcessingSettings(SettingsDraft& draft, COrvProcessedData& data, IPanelHost& host);
// The same for a change already made in the live trees.
void CommitProcessingChange(COrvProcessedData& data, IPanelHost& host);

}  // namespace tarvik
