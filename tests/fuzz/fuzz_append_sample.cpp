// Feeds arbitrary records to AppendSample under a configuration taken from the first bytes.
// The lead byte and checksum are repaired half of the time so the decoder sees the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "instrument/sample_record.h"
#include "processing/orv_processed_data.h"

// Bytes 0 to 3 choose the configuration: data[0] = 6 gives 1 + 6 % 4 = 3 beams, and data[3] gives
// 0 to 15 cells. The remaining bytes are the record, possibly empty. The trees are set and Reset
// is called before the field tables are built, since their sizes are read from the configuration.
// A repair needs bit 0x40 and a record of exactly the expected size; the checksum covers all but
// the last two bytes and is stored low byte first. A rejected record is fine, but there must be at
// most one profile and as many cell tables as profiles.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik;
    if (size < 4)
        return 0;
    auto system = Collection::Create();
    auto conf = system->CreateNode("Conf");
    conf->SetItem("NumberOfBeams", Variant(static_cast<std::uint8_t>(1 + data[0] % 4)));
    conf->SetItem("SoftwareVersion", Variant(static_cast<std::uint8_t>(data[1])));
    conf->SetItem("CtdSensorInstalled", Variant(static_cast<std::uint8_t>(data[2] & 1)));
    conf->SetItem("ExtSensorInstalled", Variant(static_cast<std::uint8_t>(data[2] & 2)));
    system->CreateNode("Setup")->SetItem("NumberOfCells", Variant(std::int32_t{data[3] % 16}));
    system->At("Setup")->SetItem("PCMode", Variant(static_cast<std::uint8_t>(data[2] & 4)));
    auto options = system->CreateNode("Options");
    options->SetItem("BottomTrack", Variant(static_cast<std::uint8_t>((data[2] >> 3) % 3)));
    options->SetItem("GpsDataPresent", Variant(static_cast<std::uint8_t>(data[2] & 0x20)));

    COrvProcessedData doc;
    doc.SetInstrumentTrees(system, Collection::Create());
    doc.Reset();
    const auto& c = doc.Configuration();
    doc.BuildFieldTables(0, static_cast<std::size_t>(c.CellRows()), c.beams, c.bottomTrackMode);
    doc.StartStation();

    std::vector<std::uint8_t> record(data + 4, data + size);
    if ((data[2] & 0x40) && record.size() == doc.RecordSize() && record.size() >= 3) {
        record[0] = kRecordLeadByte;
        const std::uint16_t sum = InstrumentChecksum(record.data(), record.size() - 2);
        record[record.size() - 2] = static_cast<std::uint8_t>(sum & 0xFF);
        record[record.size() - 1] = static_cast<std::uint8_t>(sum >> 8);
    }
    doc.AppendSample(record);
    if (doc.ProfileCount() > 1 || doc.CellTableCount() != doc.ProfileCount())
        std::abort();
    return 0;
}
