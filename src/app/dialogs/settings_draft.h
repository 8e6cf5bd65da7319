#pragma once
// A dialog's private copy of the measurement's two trees with its own setup verifier. The
// dialog's model edits the copy; a commit writes into the live trees only the keys edited since
// the copy was taken, so what changed there meanwhile (a station ending: "PlayStatus",
// "FileStatus") is kept, and the live roots stay the ones the data document is bound to.
#include <cstddef>

#include "instrument/orv_setup_verifier.h"
#include "instrument/orv_system.h"

namespace tarvik {

struct DialogContext;

class SettingsDraft {
  public:
    explicit SettingsDraft(COrvSystem& live);
    SettingsDraft(const SettingsDraft&) = delete;
    SettingsDraft& operator=(const SettingsDraft&) = delete;

    COrvSystem& System() { return draft_; }
    const COrvSystem& System() const { return draft_; }
    COrvSetupVerifier& Verifier() { return verifier_; }
    const COrvSystem& Live() const { return live_; }

    // Writes the items edited since the copy was taken (or last stored) into the live trees;
    // the number of items written.
    std::size_t Store();
    // Takes the live trees again; edits not stored are dropped (after Apply, so the dialog
    // shows what is stored).
    void Reload();

  private:
    COrvSystem& live_;
    COrvSystem base_;   // the live trees as the copy was taken
    COrvSystem draft_;  // the copy the model edits
    COrvSetupVerifier verifier_{draft_};
};

// The context's commit of the draft (or, without one, the edited keys stored).
void CommitDraft(const DialogContext& context, SettingsDraft& draft);

}  // namespace tarvik
