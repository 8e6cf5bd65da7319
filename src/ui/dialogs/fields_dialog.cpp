#include "ui/dialogs/fields_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "app/dialogs/fields_model.h"
#include "ui/dialogs/field_page.h"
#include "ui/dialogs/model_dialog.h"

namespace tarvik::ui {

bool RunFieldsDialog(QWidget* owner, const DialogContext& context) {
    FieldsModel model(context);
    ModelDialog dialog(QStringLiteral("Show Parameter Settings"), ModelDialog::Buttons::Close);
    FormBinder& form = dialog.Form();

    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(ModelDialog::Banner(QStringLiteral("   Parameters"), 1166, &dialog));
    auto* list = new QListWidget(&dialog);
    ModelDialog::Name(list, kFieldsList);
    list->setMinimumWidth(200);
    left->addWidget(list, 1);
    row->addLayout(left);
    FieldPage page(&dialog);
    row->addWidget(page.Box(), 1);
    dialog.Body().addLayout(row);
    page.Bind(form);

    const auto showPage = [&] {
        if (FieldPageModel* p = model.Page()) {
            page.Show(p->Load(), p->View(), form);
            page.Box()->setEnabled(true);
        } else {
            page.Box()->setEnabled(false);
        }
    };
    // The automatic values follow the unit chosen, before it is applied.
    QObject::connect(page.UnitsCombo(), &QComboBox::currentTextChanged, &dialog,
                     [&](const QString& unit) {
                         if (FieldPageModel* p = model.Page())
                             page.ShowAutomatic(p->AutomaticScale(unit.toStdString()));
                     });
    const auto showList = [&] {
        const QSignalBlocker quiet(list);
        list->clear();
        for (const FieldEntry& e : model.Entries())
            list->addItem(QString::fromStdString(e.title));
        list->setCurrentRow(model.Selected());
    };
    QObject::connect(list, &QListWidget::currentRowChanged, &dialog, [&](int chosen) {
        if (chosen == model.Selected() || chosen < 0)
            return;
        if (const SaveResult problem = model.Select(chosen, page.Read(form))) {
            // The field whose page did not pass stays selected.
            {
                const QSignalBlocker quiet(list);
                list->setCurrentRow(model.Selected());
            }
            dialog.ShowProblem(*problem);
            return;
        }
        // A title the page changed shows in the list.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setText(
                QString::fromStdString(model.Entries()[static_cast<std::size_t>(i)].title));
        showPage();
    });
    dialog.SetLoad([&] {
        showList();
        showPage();
    });
    // Close and Escape store the page shown; one that does not pass keeps the dialog open.
    dialog.SetClose([&]() -> std::optional<bool> {
        if (const SaveResult problem = model.Close(page.Read(form))) {
            dialog.ShowProblem(*problem);
            return std::nullopt;
        }
        return true;
    });
    return dialog.Run(owner, &context);
}

}  // namespace tarvik::ui
