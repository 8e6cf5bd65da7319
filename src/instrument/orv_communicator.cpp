#include "instrument/orv_communicator.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "components/text_format.h"
#include "instrument/headless_connection_dialog.h"
#include "instrument/serial_link.h"

namespace tarvik {

namespace {

constexpr int kStructureTimeoutMs = 3000;
constexpr int kQueryTimeoutMs = 4000;
constexpr int kStartTimeoutMs = 3000;
constexpr int kOkTimeoutMs = 20000;
// An instrument whose write lost its block gives up 2000 ms after the last byte it received.
constexpr int kWriteSettleMs = 2500;
constexpr const char* kSetupNotRead =
    "The instrument's configuration was not read whole: connect again before writing a setup.";

// Pulse-coherent cell-size limits by frequency code, metres.
constexpr double kCoherentMinCell[8] = {0.01, 0.02, 0.1, 0.2, 0.5, 0.04, 0.5, 0.5};
// Shares its index with the table of minimums: code 2 allows 0.1 to 8 metres, stored as 10 to 800
// cm.
constexpr double kCoherentMaxCell[8] = {2, 4, 8, 12, 20, 5, 20, 20};

// Compares without regard to case. The casts matter because toupper is undefined for negative char
// values.
bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// What the instrument answered, for a message: its last line of text, printable and short.
// A reply lost among record bytes would otherwise put kilobytes of binary into the message.
std::string ReplyForMessage(std::string_view received) {
    constexpr std::size_t kMaxLength = 80;
    std::string last, line;
    const auto end_line = [&] {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos)
            last = line.substr(first, line.find_last_not_of(' ') - first + 1);
        line.clear();
    };
    for (const char c : received) {
        if (c == '\r' || c == '\n')
            end_line();
        else if (c >= 0x20 && c < 0x7F)
            line += c;
    }
    end_line();
    if (last.empty())
        return "(no readable answer)";
    if (last.size() > kMaxLength)
        last = last.substr(0, kMaxLength - 3) + "...";
    return last;
}

}  // namespace

// For one operation: every wait on the line polls the indicator (keeping its window alive and
// seeing Cancel), and the indicator is hidden when the operation ends, however it ends.
class COrvCommunicator::IndicatorInUse {
  public:
    IndicatorInUse(COrvCommunicator& c, bool use) : c_(c) {
        c_.indicator_in_use_ = use && c_.indicator_ && c_.link_;
        if (c_.indicator_in_use_)
            c_.link_->AttachIndicator(c_.indicator_);
    }
    ~IndicatorInUse() {
        if (c_.indicator_in_use_) {
            c_.link_->AttachIndicator(nullptr);
            c_.Hide();
        }
        c_.indicator_in_use_ = false;
    }
    IndicatorInUse(const IndicatorInUse&) = delete;
    IndicatorInUse& operator=(const IndicatorInUse&) = delete;

  private:
    COrvCommunicator& c_;
};

COrvCommunicator::COrvCommunicator() {
    link_ = std::make_unique<SerialLink>();
    link_->Configure(-1);
    recorder_ = std::make_unique<CaptureRecorder>();
    recorder_->SetLink(link_.get());
    started_ = std::chrono::steady_clock::now();
    clock_started_ = true;
}

COrvCommunicator::~COrvCommunicator() {
    if (worker_.joinable()) {
        {
            std::lock_guard lock(stop_lock_);
            stop_event_.Set();
        }
        worker_.join();  // the worker never blocks on the line, so this ends within its poll
    }
    // The recorder's destructor takes its tap off the link, so it has to go while link_ still
    // exists.
    recorder_.reset();
    if (link_ && link_->Port())
        link_->SetPort();
}

void COrvCommunicator::SetSampleSink(ISampleSink* data, COrvSystem* system,
                                     COrvSystemConverter* converter) {
    // These are not owned and may be null; they must stay valid for as long as the communicator
    // uses them.
    data_ = data;
    system_ = system;
    converter_ = converter;
}

void COrvCommunicator::SetStatusIndicator(std::shared_ptr<IStatusIndicator> indicator) {
    indicator_ = std::move(indicator);
}

std::string COrvCommunicator::LastError() const {
    // Returns a copy made under the lock, so the caller's text cannot change under it.
    std::lock_guard lock(error_lock_);
    return last_error_;
}

void COrvCommunicator::SetError(std::string text) {
    std::lock_guard lock(error_lock_);
    last_error_ = std::move(text);
}

void COrvCommunicator::Hide() {
    if (indicator_)
        indicator_->Hide();
}

// True means the operator cancelled. Without an indicator it is false, so nothing can be
// cancelled.
bool COrvCommunicator::Poll() {
    return indicator_ && indicator_->Poll(1);
}

bool COrvCommunicator::Cancelled() {
    return indicator_in_use_ && Poll();
}

bool COrvCommunicator::FailStep(std::string error) {
    SetError(Cancelled() ? std::string() : std::move(error));
    return false;
}

void COrvCommunicator::SetText(const std::string& text) {
    if (indicator_)
        indicator_->SetText(text);
}

bool COrvCommunicator::WakeUp(bool use_indicator) {
    // The text must be empty from the start, since an empty error after a false return is how
    // callers recognise a cancellation.
    SetError({});
    // Two tries, with a look at the indicator after each failed one, so a cancel after the second
    // also suppresses the message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (link_->Wake())
            return true;
        if (use_indicator && Poll()) {
            Hide();
            return false;  // cancelled: no message
        }
    }
    SetError("Unable to wake up system.");
    if (use_indicator)
        Hide();
    return false;
}

bool COrvCommunicator::Repeated(const std::function<bool()>& exchange, int settle_ms) {
    for (int attempt = 1;; ++attempt) {
        if (exchange())
            return true;
        if (attempt == kReplyAttempts || Cancelled())
            return false;
        if (settle_ms > 0 && link_->Port()) {
            try {
                link_->Port()->WaitFor(">", settle_ms, "");
            } catch (const ComponentError&) {
                return false;
            }
        }
        // Waking also ends a stream started by a command whose answer was lost.
        if (!link_->Wake())
            return false;
    }
}

bool COrvCommunicator::Connect(OwnerWindow* owner, CollectionPtr node) {
    configuration_read_ = false;
    if (!link_) {
        SetError("Unable to open serial connection.");
        return false;
    }
    // Without a window the open port is used; with none open, the settings name the port.
    const bool port_open = link_->Port() && link_->Port()->IsOpen();
    if (owner || !port_open) {
        // A dialog in a window has shown the operator why; without one the error says it.
        const bool in_window = dialog_factory_ && owner;
        std::unique_ptr<IConnectionDialog> dialog =
            in_window ? dialog_factory_()
                      : std::make_unique<HeadlessConnectionDialog>(port_factory_);
        dialog->SetLink(link_.get());
        dialog->SetSettings(node);
        dialog->SetOwner(owner);
        if (!dialog->Run(9600)) {
            SetError(in_window ? std::string() : "Unable to open serial connection.");
            return false;
        }
    }
    if (indicator_) {
        indicator_->SetOptionA(0);
        indicator_->SetOptionB(-1);
        indicator_->SetOwner(owner);
        indicator_->Show();
        indicator_->SetText("Connecting...");
        indicator_->Poll(1);
    }
    const IndicatorInUse in_use(*this, true);
    if (!WakeUp(true))
        return false;
    if (data_)
        data_->Reset();
    if (system_)
        system_->Clear();
    SetText("Reading ORV configuration...");
    std::string model;
    const auto supported = [](const std::string& m) {
        return SameText(m, "ORV") || SameText(m, "VLM") || SameText(m, "PCORV");
    };
    // An unknown model text may be a damaged one: it is asked again before it is believed.
    Repeated([&] {
        model = link_->Model();
        return supported(model);
    });
    if (SameText(model, "ORV") || SameText(model, "VLM") || SameText(model, "PCORV")) {
        if (system_)
            system_->Clear();
        const bool ok = ReadConfiguration(model);
        Hide();
        return ok;
    }
    if (Cancelled()) {
        SetError({});
        return false;
    }
    SetError(model.empty()
                 ? std::string("Unable to locate ORV")
                 : model +
                       " found on this port.\nThis instrument is not supported by this program.");
    Hide();
    return false;
}

bool COrvCommunicator::ReadConfiguration(const std::string& model) {
    if (!link_ || !data_ || !system_ || !converter_)
        return false;
    system_->SetInstrumentType(model);
    std::vector<std::uint8_t> conf(96), oper(64), user(256);
    const struct {
        const char* name;
        std::vector<std::uint8_t>& bytes;
        const char* error;
    } reads[] = {{"CONF", conf, "Unable to read CONF structure."},
                 {"OPER", oper, "Unable to read OPER structure."},
                 {"USER", user, "Unable to read USER structure."}};
    for (const auto& r : reads) {
        if (!Repeated([&] { return link_->ReadStructure(r.name, r.bytes, kStructureTimeoutMs); })) {
            Hide();
            return FailStep(r.error);
        }
    }

    std::string bt_line;
    Repeated([&] {
        link_->SendCommand("enablebtrack", 0, kQueryTimeoutMs);
        bt_line = link_->Port() ? link_->Port()->ReadLine("\r\n", kQueryTimeoutMs) : std::string();
        return bt_line.find("YES") != std::string::npos || bt_line.find("NO") != std::string::npos;
    });
    const bool bottom_track = bt_line.find("YES") != std::string::npos;
    if (Cancelled()) {
        SetError({});
        Hide();
        return false;
    }

    converter_->ReadConf(conf);
    converter_->ReadOper(oper, converter_->ConfRecord());
    converter_->ReadUser(user, converter_->ConfRecord());

    double min_cm = -1, max_cm = -1;
    int max_cells = 0;
    const bool coherent = system_->PCMode() != 0;
    if (coherent) {
        const unsigned code = system_->SystemFreq();
        if (code < 8) {
            min_cm = kCoherentMinCell[code] * 100;
            max_cm = kCoherentMaxCell[code] * 100;
            max_cells = 100;
        }
    } else if (!Repeated([&] { return QueryCellLimits(min_cm, max_cm, max_cells); })) {
        Hide();
        return FailStep("Unable to get cell limits.");
    }
    if (min_cm >= 0)
        system_->SetSystemValue("Other", "MinCellSizeInCm", Variant(min_cm));
    if (max_cm >= 0)
        system_->SetSystemValue("Other", "MaxCellSizeInCm", Variant(max_cm));
    if (max_cells > 0)
        system_->SetMaxNumberOfCells(static_cast<std::int16_t>(max_cells));
    system_->SetBottomTrackInstalled(bottom_track ? 1 : 0);
    const auto low_byte = [&](const char* key) {
        return static_cast<std::uint8_t>(system_->SystemAs<std::int32_t>("Oper", key, 0) & 0xFF);
    };
    system_->SetSystemValue("Oper", "MinBlankLengthInCm", Variant(low_byte("MinBlankLength")));
    system_->SetSystemValue("Oper", "OperatingRangeInMeters",
                            Variant(low_byte("OperatingRangeInMeters")));
    system_->SetSystemValue("Setup", "OutputFormat", Variant(std::uint8_t{0}));
    if (!coherent)
        system_->SetSystemValue("Setup", "RecorderEnabled", Variant(std::uint8_t{0}));

    if (coherent && system_->SystemAs<int>("Conf", "LisstSensorInstalled", 0) != 0) {
        SetError(
            "Integrated LISST sensors are not supported. Please use HelUtils for your "
            "deployment.");
        Hide();
        return false;
    }
    std::copy(user.begin(), user.end(), user_.begin());
    configuration_read_ = true;
    return true;
}

bool COrvCommunicator::QueryCellLimits(double& min_cm, double& max_cm, int& max_cells) {
    // Sends the query and returns the tokens of the second reply line; empty on any failure.
    const auto ask = [&](const char* command) -> std::vector<std::string> {
        link_->SendCommand(command, 0, kQueryTimeoutMs);
        IPort* port = link_->Port();
        if (!port)
            return {};
        std::string line;
        // The first line is overwritten by the second. A line without its ending was cut short,
        // and the empty list returned for it fails the callers' size checks.
        for (int i = 0; i < 2; ++i) {
            line = port->ReadLine("\r\n", kQueryTimeoutMs);
            if (line.find("\r\n") == std::string::npos)
                return {};
        }
        return SplitTokens(line.substr(0, line.find("\r\n")), " ");
    };
    const auto size = ask("cs 9999");
    // The reply must have exactly nine words, with the smallest cell in the sixth and the largest
    // in the eighth; any other wording is refused rather than misread.
    if (size.size() != 9 || size[0] != "Cell" || size[1] != "Size")
        return false;
    const auto lo = ParseNumber(size[5]);
    const auto hi = ParseNumber(size[7]);
    if (!lo || !hi)
        return false;
    const auto count = ask("nc 9999");
    if (count.size() != 9 || count[0] != "Number" || count[1] != "of")
        return false;
    const auto cells = ParseNumber(count[8]);
    // Converting a double that does not fit an int is undefined, so the range is checked before
    // the cast.
    if (!cells || *cells < -2e9 || *cells > 2e9)
        return false;
    // The results are assigned only after both queries succeed, so the caller's values are
    // untouched on failure. Metres become centimetres: 0.02 gives 2.
    min_cm = *lo * 100;
    max_cm = *hi * 100;
    max_cells = static_cast<int>(*cells);
    return true;
}

bool COrvCommunicator::WriteSetup(OwnerWindow* owner) {
    if (!link_ || !data_ || !system_ || !converter_)
        return false;
    if (!configuration_read_) {
        // The trees hold zeros or a part of the setup: writing them would reconfigure the
        // instrument with nonsense.
        SetError(kSetupNotRead);
        return false;
    }
    if (collecting_) {
        // The wake-up a write begins with would end the collection under way.
        SetError(kSetupWhileCollecting);
        return false;
    }
    if (indicator_ && owner) {
        indicator_->SetOptionA(0);
        indicator_->SetOptionB(0);
        indicator_->SetOwner(owner);
        indicator_->Show();
    }
    const IndicatorInUse in_use(*this, owner != nullptr);
    SetText("Connecting...");
    Poll();
    // A wake-up cancelled at the indicator writes nothing, and the collection that was to
    // follow must not start on the setup the instrument had: a failure with no message.
    if (!WakeUp(owner != nullptr))
        return false;
    OrvConfRecord conf;
    std::vector<std::uint8_t> oper, user;
    converter_->BuildConf(conf);
    converter_->BuildOper(conf, oper);
    converter_->BuildUser(conf, user);
    SetText("Writing Setup...");
    Poll();
    // A structure written again after a lost answer is the same structure: repeating is safe.
    if (!Repeated([&] { return link_->WriteStructure("USER", user, kStructureTimeoutMs); },
                  kWriteSettleMs)) {
        return FailStep("Unable to write USER structure.");
    }
    if (!Repeated([&] { return link_->WriteStructure("OPER", oper, kStructureTimeoutMs); },
                  kWriteSettleMs)) {
        return FailStep("Unable to write OPER structure.");
    }
    if (!Repeated([&] { return link_->SendCommand("savesetup", 1, kStructureTimeoutMs).ok; })) {
        return FailStep("Unable to save the setup in the instrument.");
    }
    return true;
}

bool COrvCommunicator::StartCollection(OwnerWindow* owner) {
    if (!link_) {
        SetError("Unable to open serial connection.");
        return false;
    }
    if (worker_.joinable()) {
        SetError("Thread creation failed!");
        return false;
    }
    if (indicator_) {
        indicator_->SetOptionA(0);
        indicator_->SetOptionB(-1);
        indicator_->SetOwner(owner);
        indicator_->Show();
    }
    const IndicatorInUse in_use(*this, true);
    SetText("Connecting...");
    Poll();
    if (!WakeUp(true))
        return false;
    link_->Model();
    SetText("Starting ORV...");
    IPort* port = link_->Port();
    WaitResult ok;
    // A collection started by a command whose answer was damaged is stopped by the wake-up
    // before the next attempt.
    Repeated([&] {
        link_->SendCommand("Start", 0, kStartTimeoutMs);
        try {
            ok = port ? port->WaitFor("OK", kOkTimeoutMs, ">") : WaitResult{};
        } catch (const ComponentError&) {
            ok.found = false;  // the line went away: as good as no answer
        }
        return ok.found;
    });
    if (!ok.found) {
        const bool cancelled = Cancelled();
        EndUnansweredStart();
        SetError(cancelled
                     ? std::string()
                     : "Unable to start system.\nSystem Response: " + ReplyForMessage(ok.received));
        return false;
    }
    // Prepared here, on the main thread, so the worker never touches the data document.
    std::size_t length = 0;
    if (data_) {
        data_->ReadParameters();
        length = data_->RecordSize();
        plausibility_.Start(data_->Configuration(), system_ ? system_->SystemFreq() : -1);
    }
    {
        std::lock_guard lock(record_lock_);
        records_.clear();
        record_count_ = 0;
        record_capacity_ = 0;
        element_size_ = length;
    }
    collecting_ = true;
    link_lost_ = false;
    stop_event_.Reset();
    worker_finished_.Reset();
    try {
        worker_ = std::thread(&COrvCommunicator::CollectRecords, this, port->Reader(), length);
    } catch (const std::system_error&) {
        collecting_ = false;
        SetError("Thread creation failed!");
        return false;
    }
    if (system_)
        system_->SetPlayStatus(1);
    started_ = std::chrono::steady_clock::now();
    return true;
}

void COrvCommunicator::EndUnansweredStart() {
    IPort* port = link_->Port();
    if (port == nullptr)
        return;
    SetText("Stopping ORV...");
    // A Cancel already heard would end this wait at once: here the poll only keeps the window
    // painted while the instrument finishes the record it may be sending.
    if (indicator_in_use_) {
        port->SetWaitPoll([this] {
            (void)Poll();
            return false;
        });
    }
    try {
        port->DiscardInput();
        port->Write(std::string_view("\r"));
        (void)port->WaitFor("Ready\r\n>", SerialLink::kWakeTimeoutMs, "");
    } catch (const ComponentError&) {
        // A line that is gone carries no stream.
    }
    if (indicator_in_use_)
        link_->AttachIndicator(indicator_);
}

bool COrvCommunicator::StopCollection(OwnerWindow* owner) {
    if (!worker_.joinable())
        return true;
    {
        std::lock_guard lock(stop_lock_);
        stop_event_.Set();
    }
    if (!worker_finished_.Wait(kStopTimeout)) {
        SetError("Unable to stop ORV data collection thread.");
        return false;
    }
    worker_.join();
    stop_event_.Reset();
    collecting_ = false;
    if (indicator_ && owner) {
        indicator_->SetOwner(owner);
        indicator_->Show();
        indicator_->SetText("Connecting...");
    }
    const IndicatorInUse in_use(*this, owner != nullptr);
    if (!WakeUp(true))
        return false;
    if (link_->SendCommand("ver", -1, kQueryTimeoutMs).ok) {
        if (system_)
            system_->SetPlayStatus(0);
        return true;
    }
    return FailStep("Unable get system version.");
}

// Counts from construction until the first successful StartCollection, then from the latest one.
// The steady clock keeps changes of the system time out of it.
std::int64_t COrvCommunicator::ElapsedMicroseconds() const {
    if (!clock_started_)
        return 0;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started_)
        .count();
}

}  // namespace tarvik
