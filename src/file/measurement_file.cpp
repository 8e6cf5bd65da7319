#include "file/measurement_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <optional>

#include "components/atomic_file.h"
#include "components/collection_nodes.h"
#include "components/text_format.h"
#include "fields/table_descriptor.h"
#include "processing/profiling_setup.h"

namespace tarvik {

namespace {

constexpr const char* kErrorCreating = "Error creating '%s', error code :%d";
constexpr const char* kErrorOpening = "Error opening '%s', error code :%d";
constexpr const char* kProcessedSamples = "Unable to convert the processed samples!";
constexpr const char* kProfiles = "Unable to convert the profiles";
constexpr const char* kBadStructure = "Invalid table structure. Not valid TM file.";

// A StorageError brings its own code. Other exceptions, such as a failed allocation, have none, so
// the caller's fallback status supplies the number for the message.
std::int32_t StatusCodeOf(const std::exception& e, StorageStatus otherwise) {
    if (const auto* s = dynamic_cast<const StorageError*>(&e))
        return s->code();
    return StorageStatusCode(otherwise);
}

// The line after a message that says why in words: a full disk must not read like a damaged
// file. Empty when the storage gave no reason.
std::string ReasonLine(const std::exception& e) {
    const auto* s = dynamic_cast<const StorageError*>(&e);
    const std::string reason = s ? StorageReason(*s) : std::string();
    return reason.empty() ? std::string() : "\n" + reason;
}

// The descriptor is accepted when the data-table component takes it and every name and unit
// survives the fixed-width records unchanged (a longer one would come back as another name).
bool StructureAccepted(const CFieldTable& fields, const std::vector<std::uint8_t>& descriptor,
                       SessionTable& table) {
    if (!table.DefineStructure(descriptor))
        return false;
    // The loop below indexes the table's fields by the positions of the original ones, so the two
    // counts must agree before it starts.
    if (static_cast<int>(table.Fields().size()) != fields.Count())
        return false;
    for (int i = 0; i < fields.Count(); ++i) {
        const DescriptorField& d = table.Fields()[static_cast<std::size_t>(i)];
        if (d.name != fields.At(i).Name() || d.displayUnit != fields.At(i).DisplayUnitName())
            return false;
    }
    return true;
}

}  // namespace

// The extension is compared in lower case but the rest of the name keeps its case: "Site.TDS"
// gives "Site.tvk", "Site.dat" gives "Site.dat.tvk", and "Site.tvk" gives "Site.tvk.tvk", which
// keeps source and backup apart.
std::filesystem::path BackupPathFor(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::filesystem::path backup = path;
    if (ext == ".tds")
        backup.replace_extension(".tvk");
    else
        backup += ".tvk";
    return backup;
}

std::string IntegrityNotice(const std::string& path, const FileIntegrity& integrity) {
    if (!integrity.Damaged())
        return {};
    constexpr std::size_t kListed = 8;
    std::string text;
    if (integrity.streams == StreamIntegrity::Differs) {
        text = Format(
            "The file '%s' was damaged or changed outside the program: its content no "
            "longer matches what was saved (",
            path);
        for (std::size_t i = 0; i < integrity.differing.size() && i < kListed; ++i)
            text += (i > 0 ? ", " : "") + integrity.differing[i];
        if (integrity.differing.size() > kListed)
            text += Format(" and %d more", static_cast<int>(integrity.differing.size() - kListed));
        text +=
            "). It is opened all the same, marked as damaged: check its values before "
            "relying on them.";
    } else {
        text = Format("The file '%s' holds values that no measurement can have: it was damaged.",
                      path);
    }
    for (std::size_t i = 0; i < integrity.refused.size() && i < kListed; ++i)
        text += "\n" + DescribeRefusedValue(integrity.refused[i]);
    if (integrity.refused.size() > kListed)
        text += Format("\n... and %d more values left out.",
                       static_cast<int>(integrity.refused.size() - kListed));
    return text;
}

void CMeasurementFile::Raise(std::string message, std::string second, std::string third) {
    if (!errors_)
        return;
    RaisedError e;
    e.message = std::move(message);
    e.second = std::move(second);
    e.third = std::move(third);
    errors_(e);
}

// A backup is created as the file is, and fails with the same message and reason; the last line
// tells the crew that the measurement itself is safe.
void CMeasurementFile::RaiseBackupFailure(const std::filesystem::path& backup, int errorNumber) {
    const StorageError error(StorageStatusFromErrno(errorNumber, StorageStatus::WriteFault),
                             "cannot write " + backup.string(), errorNumber);
    Raise(Format(kErrorCreating, backup.string(), error.code()), ReasonLine(error),
          "\nThe measurement file itself was saved; only its backup copy is missing.");
}

void CMeasurementFile::ReportBackups() {
    for (const BackupFailure& f : backups_.TakeFailures())
        RaiseBackupFailure(f.backup, f.errorNumber);
}

// --- saving ---

namespace {
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

bool CMeasurementFile::SaveMeasurement(const std::string& path, bool makeBackup) {
    const double started = ThreadCpuSeconds();
    const bool saved = Save(path, makeBackup);
    saveCpuSeconds_ += ThreadCpuSeconds() - started;
    return saved;
}

bool CMeasurementFile::Save(const std::string& path, bool makeBackup) {
    if (!programVersion_.empty())
        system_.SetApplicationVersion(programVersion_);
    std::optional<CompoundFileWriter> file;
    try {
        file.emplace(CompoundFileWriter::Create(path));
    } catch (const std::exception& e) {
        Raise(Format(kErrorCreating, path, StatusCodeOf(e, StorageStatus::WriteFault)),
              ReasonLine(e));
        return false;
    }

    std::unique_ptr<DataSession> session;
    try {
        session = sessionFactory_ ? sessionFactory_() : std::make_unique<DataSession>();
    } catch (const std::exception&) {
        session.reset();
    }
    if (!session) {
        Raise("Unable to create the data session object", "\nRe-install the application.");
        return false;
    }
    if (!BuildSession(*session))
        return false;

    // A write that fails here (a full disk, a removed medium) leaves the old file untouched;
    // it is reported with the creation message, since the new file could not be made.
    try {
        StorageWriter& element = file->Root().CreateStorage(kDataSessionElement);
        session->Save(element);
        element.SetClassId(kDataSessionClassId);
        session.reset();
        SaveEncodedCollectionElement(file->Root(), kJournalElement,
                                     journalEncoder_.Encode(data_.Journal()));
    } catch (const std::exception& e) {
        Raise(Format(kErrorCreating, path, StatusCodeOf(e, StorageStatus::WriteFault)),
              ReasonLine(e));
        return false;
    }
    try {
        SavePhotos(file->Root());
    } catch (const std::exception& e) {
        Raise("Unable to save images.", ReasonLine(e));
        return false;
    }
    // Last, so that it covers every stream written before it.
    try {
        file->Root().WriteStream(kStreamChecksumsElement,
                                 EncodeStreamChecksums(file->StreamChecksums()));
    } catch (const std::exception& e) {
        Raise(Format(kErrorCreating, path, StatusCodeOf(e, StorageStatus::WriteFault)));
        return false;
    }
    try {
        file->Commit();
    } catch (const std::exception& e) {
        Raise("Error closing storage", ReasonLine(e));
        return false;
    }
    data_.SetChanged(false);
    // The copy is made from the file just committed, after this returns.
    if (makeBackup) {
        const std::filesystem::path backup = BackupPathFor(path);
        if (!backups_.Queue(path, backup))
            RaiseBackupFailure(backup, errno);
    }
    return true;
}

bool CMeasurementFile::BuildSession(DataSession& session) {
    const CollectionPtr& root = session.Root();
    // The instrument settings object: its measurement settings and its instrument tree.
    const CollectionPtr orv = root->CreateNode("OrvSystemSettings");
    orv->SetAt("Settings", system_.Settings()->Clone());
    orv->SetAt("System", system_.System()->Clone());

    const CollectionPtr params =
        root->CreateNode("TarvikMode")->CreateNode("BurstSettings")->CreateNode("BurstParams");
    for (const StationEntry& s : data_.Stations()) {
        const CollectionPtr item = Collection::Create();
        item->SetItem("StartProfile", Variant(s.startProfile));
        item->SetItem("EndProfile", Variant(s.endProfile));
        item->SetItem("Location", Variant(s.location));
        if (s.refusedRecords > 0)  // absent in files without refused records, as before
            item->SetItem("RefusedRecords", Variant(s.refusedRecords));
        // Absent for a station that has none: it is processed with the file's setup.
        if (s.setup)
            WriteProfilingSetup(*s.setup, *item->CreateNode(kProfilingSetupNode));
        params->AddNode(item);
    }
    session.SetSourceIdentification();

    SessionSampleTables& raw = session.AttachSampleTables("RawSamples");
    SessionSampleTables& processed = session.AttachSampleTables("Samples");
    const auto cellDescriptor = BuildTableDescriptor(data_.CellFields());
    if (!StructureAccepted(data_.CellFields(), cellDescriptor, raw.profiles) ||
        !processed.profiles.DefineStructure(cellDescriptor)) {
        Raise("Unable to convert the profile data structure");
        return false;
    }
    const auto profileDescriptor = BuildTableDescriptor(data_.ProfileFields());
    if (!StructureAccepted(data_.ProfileFields(), profileDescriptor, raw.samples) ||
        !processed.samples.DefineStructure(profileDescriptor)) {
        Raise("Unable to convert the sample data structure");
        return false;
    }

    // The session reads the tables themselves when it is saved; taken const, they are not
    // counted as changed by the document.
    const COrvProcessedData& data = data_;
    if (!raw.samples.AppendEntry(data.RawProfiles()) ||
        !processed.samples.AppendEntry(data.Profiles())) {
        return false;
    }
    const int profiles = data.ProfileCount();
    if (data.CellTableCount() != profiles) {
        Raise("FATAL ERROR: Profiles < Samples");
        return false;
    }
    for (int i = 0; i < profiles; ++i) {
        if (!raw.profiles.AppendEntry(data.RawCells(i)) ||
            !processed.profiles.AppendEntry(data.Cells(i))) {
            return false;
        }
    }

    const CollectionPtr fieldSettings = root->CreateNode("FieldSettings");
    data_.ProfileFields().SaveFieldSettings(*fieldSettings->CreateNode("Samples"));
    data_.CellFields().SaveFieldSettings(*fieldSettings->CreateNode("Profiles"));
    return true;
}

void CMeasurementFile::SavePhotos(StorageWriter& root) const {
    StorageWriter& images = root.CreateStorage(kImagesElement);
    // A later photo of a name replaces the earlier one, as compound-file names are unique.
    std::vector<const Photo*> photos;
    // Replacing the pointer in place keeps the position of the first photo of that name: A, B and
    // a second A are written as the second A, then B. The pointers refer to the document's photos,
    // which must not change until the loop below is done.
    for (const Photo& p : data_.Photos()) {
        auto same = std::find_if(photos.begin(), photos.end(),
                                 [&p](const Photo* q) { return SameElementName(q->name, p.name); });
        if (same != photos.end())
            *same = &p;
        else
            photos.push_back(&p);
    }
    for (const Photo* p : photos) {
        // The view carries the length explicitly, so zero bytes inside an image do not cut it
        // short.
        images.WriteStream(p->name, std::string_view(reinterpret_cast<const char*>(p->image.data()),
                                                     p->image.size()));
    }
}

// --- opening ---

bool CMeasurementFile::OpenMeasurement(const std::string& path,
                                       const CollectionPtr& programFields) {
    // After a failed load the second half is skipped: no reprocessing, and no data-changed event
    // from it.
    if (!LoadMeasurement(path))
        return false;
    FinishOpening(programFields);
    return true;
}

bool CMeasurementFile::LoadMeasurement(const std::string& path) {
    std::optional<CompoundFileReader> file;
    try {
        file.emplace(CompoundFileReader::Open(path));
    } catch (const std::exception& e) {
        Raise(Format(kErrorOpening, path, StatusCodeOf(e, StorageStatus::ReadFault)),
              ReasonLine(e));
        return false;
    }
    data_.Reset();
    integrity_ = FileIntegrity{};
    FileIntegrity integrity;

    // Whatever the stored content throws is reported with the message of the step it broke.
    std::string failure = "Error reading data session";
    try {
        DataSession session;
        const auto element = OpenElement(file->Root(), kDataSessionElement);
        if (!element || element->classId != kDataSessionClassId) {
            Raise(failure);
            return false;
        }
        // The session persists itself into storages only; in the stream form it stays empty.
        if (element->storage)
            session.Load(*element->storage);

        const CollectionPtr mode = ChildNode(session.Root(), "TarvikMode");
        if (!mode) {
            Raise("File is not created with TM");
            return false;
        }
        const CollectionPtr burst = ChildNode(mode, "BurstSettings");
        if (!burst) {
            Raise("File was not created with Tarvik-Measurement software");
            return false;
        }
        const CollectionPtr params = ChildNode(burst, "BurstParams");
        if (!params) {
            Raise("File  was not created with Tarvik-Measurement software");
            return false;
        }
        for (const auto& item : params->Items()) {
            if (!item.node)
                continue;
            StationEntry station;
            station.startProfile = item.node->Read<std::int32_t>("StartProfile", 0);
            station.endProfile = item.node->Read<std::int32_t>("EndProfile", 0);
            station.location = item.node->Read<double>("Location", 0.0);
            station.refusedRecords = item.node->Read<std::int32_t>("RefusedRecords", 0);
            // A damaged setup leaves the station to the file's own, as in files without one.
            if (const CollectionPtr node = ChildNode(item.node, kProfilingSetupNode)) {
                const ProfilingSetup setup = ReadProfilingSetup(*node);
                if (PlausibleProfilingSetup(setup))
                    station.setup = setup;
            }
            data_.Stations().push_back(station);
        }

        const CollectionPtr orv = ChildNode(session.Root(), "OrvSystemSettings");
        const CollectionPtr settings = ChildNode(orv, "Settings");
        const CollectionPtr system = ChildNode(orv, "System");
        system_.CopySettingsFrom(settings ? *settings : Collection());
        system_.CopySystemFrom(system ? *system : Collection());
        data_.SetInstrumentTrees(system_.System(), system_.Settings());

        // A journal that cannot be opened or read counts as missing.
        CollectionPtr journal;
        try {
            if (const auto stored = OpenElement(file->Root(), kJournalElement))
                journal = LoadCollectionElement(*stored);
        } catch (const std::exception&) {
            journal = nullptr;
        }
        data_.SetJournal(journal ? journal : Collection::Create());

        failure = kProcessedSamples;

        const CollectionPtr fieldSettings = ChildNode(session.Root(), "FieldSettings");
        if (!LoadTables(session, "RawSamples", true, fieldSettings) ||
            !LoadTables(session, "Samples", false, fieldSettings)) {
            return false;
        }

        const int cellRows = data_.CellTableCount() > 0
                                 ? static_cast<int>(data_.RawCells(0).Rows())
                                 : std::max(data_.Configuration().CellRows(), 0);
        data_.BuildFieldTables(data_.RawProfiles().Rows(), static_cast<std::size_t>(cellRows),
                               system_.NumberOfBeams(), system_.BottomTrack());
        EnsureStationRows();

        failure = "Unable to load images.";
        if (!LoadPhotos(file->Root())) {
            Raise(failure);
            return false;
        }

        // The checksums of the streams read above were taken as they were read: only the
        // others are read now. A stream that cannot be read at all failed its step above.
        IntegrityCheck streams;
        try {
            streams = CheckStreamChecksums(file->Root());
        } catch (const std::exception&) {
            streams.state = StreamIntegrity::Differs;
        }
        integrity.streams = streams.state;
        integrity.differing = std::move(streams.differing);
        // A verified file holds what was saved; any other may carry a damaged value.
        if (integrity.streams != StreamIntegrity::Verified)
            integrity.refused = RefuseImpossibleValues(data_);
    } catch (const std::exception&) {
        Raise(failure);
        return false;
    }
    integrity_ = std::move(integrity);
    return true;
}

// The order matters: field settings are in place before the reprocessing, and the event comes last
// so that listeners see the finished values.
void CMeasurementFile::FinishOpening(const CollectionPtr& programFields) {
    system_.SetFileStatus(1);
    // A burst size of 0 is raised to 1 before ReprocessAll runs, so that step does not meet an
    // empty burst.
    if (system_.ProfilesPerBurst() == 0)
        system_.SetProfilesPerBurst(1);
    if (programFields) {
        // Copies, so that editing a field's display settings does not edit the program's.
        if (const CollectionPtr samples = ChildNode(programFields, "Samples"))
            data_.ProfileFields().ApplyFieldSettings(*samples->Clone());
        if (const CollectionPtr profiles = ChildNode(programFields, "Profiles"))
            data_.CellFields().ApplyFieldSettings(*profiles->Clone());
    }
    data_.ReprocessAll();
    data_.Events().OnSampleDataEvent(kEventDataSet, 0, 0);
}

// Adds the fields described by a stored table to the document. It runs for the raw tables and
// again for the processed ones; a name already present is skipped, so the first definition stands.
void CMeasurementFile::DefineFields(TableKind kind, const SessionTable& table,
                                    const CollectionPtr& saved) {
    CFieldTable& fields = kind == TableKind::Profile ? data_.ProfileFields() : data_.CellFields();
    UnitCatalogue& units = data_.Units();
    for (const DescriptorField& d : table.Fields()) {
        if (fields.Find(d.name))
            continue;
        // Values are stored in metric units whatever unit the field was shown in.
        const Unit& display = units.Lookup(d.displayUnit);
        // A unit without a metric counterpart is used for storage itself.
        const Unit* metric = units.Counterpart(display, true);
        const std::string storage = metric ? metric->Name() : display.Name();
        const CollectionPtr node = ChildNode(saved, d.name);
        data_.LoadField(kind, d.name, storage, d.displayUnit, node, d.numColumns);
        // With no saved settings for the field, the codes and precision come from the descriptor.
        // The dereference below relies on LoadField having just added the field under this name.
        if (!node) {
            CField& f = *fields.Find(d.name);
            f.SetFieldCode(d.fieldCode);
            f.SetUnitCode(d.unitCode);
            f.Settings()->SetItem("Precision", Variant(static_cast<std::uint8_t>(d.precision)));
        }
    }
}

bool CMeasurementFile::LoadTables(const DataSession& session, const std::string& name, bool raw,
                                  const CollectionPtr& fieldSettings) {
    const auto sampleStorage = session.SampleTableStorage(name);
    if (!sampleStorage) {
        Raise(kProcessedSamples);
        return false;
    }
    const auto profileElement = sampleStorage->Find(kProfileDataName);
    if (!profileElement || profileElement->kind != ElementKind::Storage) {
        Raise("Invalid file format (profiles missing).");
        return false;
    }
    SessionTable samples(SessionTableKind::Sample, "SampleTable");
    SessionTable profiles(SessionTableKind::Profile, "ProfileTable");
    const auto samplesRead = samples.Load(*sampleStorage);
    std::optional<StorageReader> profileStorage;
    try {
        profileStorage.emplace(sampleStorage->OpenStorage(kProfileDataName));
    } catch (const std::exception&) {
        Raise(kProfiles);
        return false;
    }
    const auto profilesRead = profiles.Load(*profileStorage);
    using R = SessionTable::LoadResult;
    if (samplesRead == R::BadStructure || profilesRead == R::BadStructure) {
        Raise(kBadStructure);
        return false;
    }
    DefineFields(TableKind::Profile, samples, ChildNode(fieldSettings, "Samples"));
    DefineFields(TableKind::Cell, profiles, ChildNode(fieldSettings, "Profiles"));
    if (samplesRead != R::Ok) {
        Raise(kProcessedSamples);
        return false;
    }
    const std::size_t rows = samples.EntryRows(0);
    if (profilesRead != R::Ok || profiles.EntryCount() != rows) {
        Raise(kProfiles);
        return false;
    }
    if (raw) {
        for (std::size_t i = 0; i < rows; ++i)
            data_.AppendProfileRow(profiles.EntryRows(i));
        if (!samples.CopyEntryTo(0, data_.RawProfiles())) {
            Raise(kProcessedSamples);
            return false;
        }
        for (std::size_t i = 0; i < rows; ++i) {
            if (!profiles.CopyEntryTo(i, data_.RawCells(static_cast<int>(i)))) {
                Raise(kProfiles);
                return false;
            }
        }
        return true;
    }
    if (rows != static_cast<std::size_t>(data_.ProfileCount())) {
        Raise(kProcessedSamples);
        return false;
    }
    if (!samples.CopyEntryTo(0, data_.Profiles())) {
        Raise(kProcessedSamples);
        return false;
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (!profiles.CopyEntryTo(i, data_.Cells(static_cast<int>(i)))) {
            Raise(kProfiles);
            return false;
        }
    }
    return true;
}

void CMeasurementFile::EnsureStationRows() {
    // A measurement has at most one station still waiting for its first profile, and every
    // station's cells are no more than its profiles' cells: a station list beyond that cannot
    // come from a measurement, and sizing tables by it could exhaust the memory.
    const int stations = data_.StationCount();
    const int profiles = data_.ProfileCount();
    // The one station beyond the profiles is the waiting one: 5 profiles allow 6 stations, while 7
    // leave the tables as they are, without an error.
    if (stations == 0 || stations > profiles + 1)
        return;
    const std::size_t cellRows = profiles > 0 ? data_.RawCells(0).Rows() : 0;
    // The sum starts with one profile's worth of cells for the waiting station. Three profiles of
    // 20 cells give 20 + 60 = 80, just enough for 4 stations of 20; profiles of 20, 10 and 10 give
    // 60, and 4 stations are then turned down.
    std::uint64_t storedCells = cellRows;
    for (int p = 0; p < profiles; ++p)
        storedCells += data_.RawCells(p).Rows();
    if (static_cast<std::uint64_t>(stations) * cellRows > storedCells)
        return;
    data_.EnsureStationRows(stations, cellRows);
}

bool CMeasurementFile::LoadPhotos(const StorageReader& root) {
    const auto images = root.Find(kImagesElement);
    // Photos are optional, so a file without the images storage loads normally with none.
    if (!images || images->kind != ElementKind::Storage)
        return true;
    const StorageReader storage = root.OpenStorage(kImagesElement);
    for (const Element& e : storage.Elements()) {
        // Each photo is one stream named after it, so nested storages are passed over.
        if (e.kind != ElementKind::Stream)
            continue;
        const std::string bytes = storage.ReadStream(e.name);
        data_.AddPhoto(e.name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return true;
}

}  // namespace tarvik
