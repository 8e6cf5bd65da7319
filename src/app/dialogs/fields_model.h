#pragma once
// "Show Parameter Settings" without its window: the fields an operator may set the display of,
// and the parameter settings page of the one selected. Leaving a page applies it; a page that
// does not pass keeps its field selected.
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/field_page_model.h"

namespace tarvik {

struct DialogContext;

enum FieldsControl : int { kFieldsList = 224, kFieldsPage = 132 };

struct FieldEntry {
    int table = 0;  // 0 profile fields, 1 cell fields
    int index = 0;
    std::string title;
    bool operator==(const FieldEntry&) const = default;
};

class FieldsModel {
  public:
    explicit FieldsModel(const DialogContext& context);

    // The station and sample fields, then the cell fields, without the count, position and
    // depth columns; only those marked for graphs unless the administrator flag is set (the
    // field the dialog is opened on is listed all the same).
    const std::vector<FieldEntry>& Entries() const { return entries_; }
    // The entry shown: the context's field when listed, else the first; -1 for none.
    int Selected() const { return selected_; }
    FieldPageModel* Page() { return page_.get(); }

    // Applies the page as shown, then shows the entry; a refusal keeps the page.
    SaveResult Select(int entry, const FieldPageValues& shown);
    // Applies the page as shown: the dialog closes when it passes.
    SaveResult Close(const FieldPageValues& shown);

  private:
    void Show(int entry);

    const DialogContext& context_;
    std::vector<FieldEntry> entries_;
    int selected_ = -1;
    std::unique_ptr<FieldPageModel> page_;
};

}  // namespace tarvik
