#pragma once
// The program's conversation with the profiler: finds and identifies the instrument, reads its
// configuration into the instrument system trees, writes a new setup, starts and stops data
// collection, and frames real-time records on a worker thread for the main thread to take.
// Failures leave their message in LastError.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "components/collection.h"
#include "components/link/link.h"
#include "components/link/link_connection_dialog.h"
#include "components/link/status_indicator.h"
#include "instrument/capture_recorder.h"
#include "instrument/manual_reset_event.h"
#include "instrument/orv_system.h"
#include "instrument/orv_system_converter.h"
#include "instrument/record_plausibility.h"
#include "instrument/sample_sink.h"

namespace tarvik {

// WriteSetup's refusal while data collection runs.
inline constexpr const char* kSetupWhileCollecting =
    "The setup cannot be written while data collection is running. Stop the collection first.";

class COrvCommunicator {
  public:
    using DialogFactory = std::function<std::unique_ptr<IConnectionDialog>()>;

    COrvCommunicator();
    ~COrvCommunicator();
    COrvCommunicator(const COrvCommunicator&) = delete;
    COrvCommunicator& operator=(const COrvCommunicator&) = delete;

    // The data document, the instrument system object and its converter (none owned).
    void SetSampleSink(ISampleSink* data, COrvSystem* system, COrvSystemConverter* converter);
    void SetStatusIndicator(std::shared_ptr<IStatusIndicator> indicator);
    // The connection dialog used by Connect; the headless one when none is set.
    void SetConnectionDialogFactory(DialogFactory factory) { dialog_factory_ = std::move(factory); }
    // What the headless connection opens the named port with; a serial port when none is set.
    void SetPortFactory(PortFactory factory) { port_factory_ = std::move(factory); }

    ILink* Link() { return link_.get(); }
    CaptureRecorder* Recorder() { return recorder_.get(); }
    std::string LastError() const;

    // owner null: no connection dialog; the link's open port is used (when the link has none,
    // the port named in the settings node is opened without a window).
    bool Connect(OwnerWindow* owner, CollectionPtr node);
    bool WriteSetup(OwnerWindow* owner);
    bool StartCollection(OwnerWindow* owner);
    // With an owner, the wake-up that follows the stop shows the indicator over it (and can
    // be cancelled there, with no message).
    bool StopCollection(OwnerWindow* owner = nullptr);
    int TakeRecords(int max);
    std::int64_t ElapsedMicroseconds() const;

    bool Collecting() const { return collecting_; }
    // Set once Connect has read the whole configuration; cleared when a connection starts.
    // WriteSetup refuses without it, so a half-read setup never reaches the instrument.
    bool ConfigurationRead() const { return configuration_read_; }
    // Set when the line went away (cable pulled, instrument gone) while collecting; the worker
    // has ended then and StopCollection reports the instrument as not answering.
    bool LinkLost() const { return link_lost_.load(); }
    // Framed records waiting for TakeRecords.
    std::size_t WaitingRecords() const;
    // Copies of the waiting records, oldest first (diagnostics; the array is left as it is).
    std::vector<std::vector<std::uint8_t>> CopyWaitingRecords() const;
    const std::array<std::uint8_t, 256>& LastUser() const { return user_; }

    static constexpr auto kStopTimeout = std::chrono::milliseconds(4000);
    static constexpr auto kWorkerPoll = std::chrono::milliseconds(10);
    static constexpr auto kIdleSleep = std::chrono::milliseconds(100);
    // A damaged byte on a long cable spoils one reply; the command is sent again this often.
    static constexpr int kReplyAttempts = 3;

  private:
    class IndicatorInUse;

    bool WakeUp(bool use_indicator);
    bool ReadConfiguration(const std::string& model);
    bool QueryCellLimits(double& min_cm, double& max_cm, int& max_cells);
    // Runs an exchange again, after waking the instrument, while its reply fails its check
    // (kReplyAttempts in all); false when every attempt failed or the instrument stopped
    // answering. With settle_ms, the instrument is first given that long to end an exchange
    // it may still be in (a structure write waiting for its block).
    bool Repeated(const std::function<bool()>& exchange, int settle_ms = 0);
    // After a start whose OK never came (cancelled, or its answer lost): the Start may have
    // reached the instrument, which then streams. The wake-up's break ends that, so the next
    // command meets the prompt; the wait for its answer is short and cannot be cancelled.
    void EndUnansweredStart();
    void Hide();
    bool Poll();
    // Whether the operator cancelled at the indicator the running operation uses.
    bool Cancelled();
    // After a failed step: a cancel ends the operation with no message, else with `error`.
    bool FailStep(std::string error);
    void SetText(const std::string& text);
    void SetError(std::string text);

    // The worker thread's body and its record hand-over.
    void CollectRecords(std::shared_ptr<IByteReader> reader, std::size_t length);
    void AppendRecord(const std::uint8_t* record);
    // One framed record to the data document, or counted as refused (main thread).
    void HandOver(std::span<const std::uint8_t> record);

    std::unique_ptr<ILink> link_;
    std::shared_ptr<IStatusIndicator> indicator_;
    std::unique_ptr<CaptureRecorder> recorder_;  // after the link: released first
    ISampleSink* data_ = nullptr;
    COrvSystem* system_ = nullptr;
    COrvSystemConverter* converter_ = nullptr;
    DialogFactory dialog_factory_;
    PortFactory port_factory_;

    mutable std::mutex error_lock_;
    std::string last_error_;
    std::chrono::steady_clock::time_point started_;
    bool clock_started_ = false;
    std::array<std::uint8_t, 256> user_{};
    bool collecting_ = false;
    bool configuration_read_ = false;
    bool indicator_in_use_ = false;  // the running operation shows the indicator

    // Record array, guarded by the record lock.
    mutable std::mutex record_lock_;
    std::size_t element_size_ = 0;
    std::size_t record_count_ = 0;
    std::size_t record_capacity_ = 0;
    std::vector<std::uint8_t> records_;
    RecordPlausibility plausibility_;  // main thread: TakeRecords and StartCollection

    std::thread worker_;
    ManualResetEvent stop_event_;
    ManualResetEvent worker_finished_;
    std::mutex stop_lock_;
    std::atomic<bool> link_lost_{false};
};

}  // namespace tarvik
