#pragma once
// The compass sampler: starts the instrument's continuous compass output over the link, splits
// each output line into fields by the declared layout and queues the records for the caller.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "components/link/link.h"
#include "components/variant.h"

namespace tarvik {

// One line of compass output: the named fields' values.
class CompassRecord {
  public:
    explicit CompassRecord(std::vector<std::pair<std::string, Variant>> values)
        : values_(std::move(values)) {}
    // The field's value (a number where the text is one); empty when the record lacks it.
    Variant Value(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, Variant>> values_;
};

class CompassSampler {
  public:
    void SetLink(ILink* link) { link_ = link; }
    void SetStartCommand(std::string text, std::string second = {}) {
        start_ = std::move(text);
        start_second_ = std::move(second);
    }
    void SetStopCommand(std::string text) { stop_ = std::move(text); }
    void ClearFields() { fields_.clear(); }
    void SkipField() { fields_.emplace_back(); }
    void AddField(std::string name) { fields_.push_back(std::move(name)); }

    // True when the instrument took the start command. The instrument is first brought to its
    // prompt (Break): an output an earlier stop did not end would swallow the command.
    bool Start();
    // True when the instrument is back at its prompt.
    bool Stop();
    // A bare CR: it ends an output that runs, wakes an instrument that sleeps and is an empty
    // command at the prompt. With a timeout, true once the prompt came within it; with none,
    // nothing is waited for (after a start that did not complete, whose output may begin).
    bool Break(int timeout_ms = 0);
    // Reads what the line has (without waiting) and queues the complete lines; their count.
    int Update();
    bool HasRecords() const { return !queue_.empty(); }
    int RecordCount() const { return static_cast<int>(queue_.size()); }
    // The oldest waiting record, removed from the queue; null when none waits.
    std::shared_ptr<CompassRecord> NextRecord();

    static constexpr std::size_t kMaxQueued = 1000;
    static constexpr std::size_t kMaxLine = 4096;
    static constexpr int kCommandTimeoutMs = 2000;

  private:
    void AddLine(const std::string& line);

    ILink* link_ = nullptr;
    std::string start_;
    std::string start_second_;
    std::string stop_ = " ";
    std::vector<std::string> fields_;  // empty name: a skipped field
    bool sampling_ = false;
    std::string partial_;
    std::deque<std::shared_ptr<CompassRecord>> queue_;
};

}  // namespace tarvik
