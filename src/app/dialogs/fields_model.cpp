#include "app/dialogs/fields_model.h"

#include <array>
#include <string_view>

#include "app/dialogs/dialog_context.h"
#include "fields/field.h"
#include "processing/orv_processed_data.h"

namespace tarvik {

namespace {

bool Listed(std::string_view name) {
    static constexpr std::array<std::string_view, 7> kLeftOut = {
        "ProfileNumber",   "StationNumber", "ProfileStart", "ProfileEnd",
        "ProfileLocation", "CellLocation",  "CellNumber"};
    for (std::string_view n : kLeftOut)
        if (n == name)
            return false;
    return true;
}

}  // namespace

FieldsModel::FieldsModel(const DialogContext& context) : context_(context) {
    if (context.data == nullptr)
        return;
    const bool admin = context.data->AdminMode() != 0;
    for (int table : {0, 1}) {
        const CFieldTable& fields =
            table == 1 ? context.data->CellFields() : context.data->ProfileFields();
        for (int i = 0; i < fields.Count(); ++i) {
            const CField& f = fields.At(i);
            // The field a graph shows is listed when the graph opens the dialog on it.
            const bool asked = table == context.table && i == context.field;
            if (Listed(f.Name()) && (admin || f.IsVisible() || asked))
                entries_.push_back(FieldEntry{table, i, f.Title()});
        }
    }
    int first = entries_.empty() ? -1 : 0;
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        if (entries_[e].table == context.table && entries_[e].index == context.field)
            first = static_cast<int>(e);
    }
    Show(first);
}

void FieldsModel::Show(int entry) {
    selected_ = entry;
    if (entry < 0 || entry >= static_cast<int>(entries_.size())) {
        page_.reset();
        return;
    }
    const FieldEntry& e = entries_[static_cast<std::size_t>(entry)];
    page_ = std::make_unique<FieldPageModel>(context_, e.table, e.index);
}

SaveResult FieldsModel::Select(int entry, const FieldPageValues& shown) {
    if (SaveResult problem = Close(shown))
        return problem;
    Show(entry);
    return std::nullopt;
}

SaveResult FieldsModel::Close(const FieldPageValues& shown) {
    if (!page_)
        return std::nullopt;
    if (SaveResult problem = page_->Save(shown))
        return problem;
    // The list shows the title as it now stands.
    if (page_->Field() != nullptr)
        entries_[static_cast<std::size_t>(selected_)].title = page_->Field()->Title();
    return std::nullopt;
}

}  // namespace tarvik
