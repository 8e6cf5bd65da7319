#include "instrument/compass_sampler.h"

#include "components/collection.h"
#include "components/component_error.h"
#include "components/text_format.h"

namespace tarvik {

Variant CompassRecord::Value(std::string_view name) const {
    for (const auto& [key, value] : values_) {
        if (NamesMatch(key, name))
            return value;
    }
    return {};
}

bool CompassSampler::Start() {
    if (!link_ || !link_->Port() || start_.empty())
        return false;
    queue_.clear();
    partial_.clear();
    if (!Break(kCommandTimeoutMs))
        return false;
    std::string command = start_;
    if (!start_second_.empty())
        command += " " + start_second_;
    sampling_ = link_->SendCommand(command, 0, kCommandTimeoutMs).ok;
    return sampling_;
}

bool CompassSampler::Stop() {
    // Nothing is sent when no sampling runs. After a failure below sampling_ stays true, so Stop
    // can be tried again and Update goes on reading.
    if (!sampling_)
        return true;
    if (!link_ || !link_->Port())
        return false;
    try {
        IPort* port = link_->Port();
        port->Write(stop_.empty() ? std::string_view(" ") : std::string_view(stop_));
        if (!port->WaitFor(">", kCommandTimeoutMs, "").found)
            return false;
    } catch (const ComponentError&) {
        return false;
    }
    sampling_ = false;
    return true;
}

bool CompassSampler::Break(int timeout_ms) {
    sampling_ = false;
    if (!link_ || !link_->Port())
        return false;
    IPort* port = link_->Port();
    port->DiscardInput();
    port->Write(std::string_view("\r"));
    return timeout_ms <= 0 || port->WaitFor(">", timeout_ms, "").found;
}

int CompassSampler::Update() {
    if (!sampling_ || !link_ || !link_->Port())
        return 0;
    const std::size_t before = queue_.size();
    const auto reader = link_->Port()->Reader();
    std::uint8_t chunk[1024];
    for (;;) {
        const std::size_t n = reader->Read(chunk, sizeof chunk);
        if (n == 0)
            break;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(chunk[i]);
            if (c == '\n') {
                AddLine(partial_);
                partial_.clear();
            } else if (c != '\r' && partial_.size() < kMaxLine) {
                partial_ += c;
            }
        }
    }
    return static_cast<int>(queue_.size() >= before ? queue_.size() - before : 0);
}

void CompassSampler::AddLine(const std::string& line) {
    const std::vector<std::string> tokens = SplitTokens(line, " ,\t");
    // Surplus tokens at the end are ignored, but too few reject the line. With a skipped field
    // followed by "Heading", the tokens 7 and 271.5 give the single pair Heading = 271.5.
    if (tokens.size() < fields_.size() || tokens.empty())
        return;  // not a compass line
    std::vector<std::pair<std::string, Variant>> values;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].empty())
            continue;
        const auto number = ParseNumber(tokens[i]);
        values.emplace_back(fields_[i], number ? Variant(*number) : Variant(tokens[i]));
    }
    // A full queue gives up its oldest record, so a slow caller keeps the newest ones.
    if (queue_.size() >= kMaxQueued)
        queue_.pop_front();
    queue_.push_back(std::make_shared<CompassRecord>(std::move(values)));
}

std::shared_ptr<CompassRecord> CompassSampler::NextRecord() {
    if (queue_.empty())
        return nullptr;
    auto record = queue_.front();
    queue_.pop_front();
    return record;
}

}  // namespace tarvik
