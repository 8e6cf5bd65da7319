#include "ui/dialogs/model_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/dialog_context.h"
#include "components/units.h"
#include "ui/panels/help_panel_widget.h"
#include "ui/panels/tip_window.h"

namespace tarvik::ui {
namespace {

constexpr const char* kButtonStyle =
    "QPushButton { font-weight: 700; color: blue; background: white;"
    " border: 1px solid rgb(160, 160, 160); padding: 3px 14px; }"
    "QPushButton:focus { border: 2px solid blue; }";

}  // namespace

ModelDialog::ModelDialog(const QString& title, Buttons buttons, QWidget* parent)
    : QDialog(parent), body_(new QVBoxLayout), row_(new QHBoxLayout), tip_(new TipWindow(this)) {
    setWindowTitle(title);
    // White behind everything, whatever the desktop's style paints dialogs with.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setStyleSheet(QStringLiteral("QDialog { background-color: white; }"));
    tip_->hide();

    auto* box = new QDialogButtonBox(this);
    if (buttons == Buttons::Close) {
        ok_ = box->addButton(QDialogButtonBox::Close);
        Name(ok_, 2);
    } else {
        ok_ = box->addButton(QDialogButtonBox::Ok);
        Name(ok_, 1);
        QPushButton* cancel = box->addButton(QDialogButtonBox::Cancel);
        Name(cancel, 2);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    if (buttons == Buttons::OkApplyCancel) {
        apply_ = box->addButton(QDialogButtonBox::Apply);
        Name(apply_, 234);
        connect(apply_, &QPushButton::clicked, this, &ModelDialog::Apply);
    }
    for (QAbstractButton* b : box->buttons())
        b->setStyleSheet(QString::fromLatin1(kButtonStyle));
    ok_->setDefault(true);
    if (buttons == Buttons::Close) {
        connect(ok_, &QPushButton::clicked, this, &ModelDialog::reject);
    } else {
        connect(ok_, &QPushButton::clicked, this, &ModelDialog::accept);
    }
    // Any edit takes the tip of an earlier refusal away.
    form_.OnEdited([this] {
        tip_->hide();
        if (edited_)
            edited_();
    });

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its content asks for and keeps it: a resizable dialog gets the
    // window manager's resize handle, an empty strip under the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    row_->addLayout(body_, 1);
    layout->addLayout(row_);
    layout->addWidget(box);
}

ModelDialog::~ModelDialog() = default;

void ModelDialog::SetMinimumContentWidth(int pixels) {
    if (auto* outer = qobject_cast<QBoxLayout*>(layout())) {
        const QMargins m = outer->contentsMargins();
        outer->addStrut(pixels - m.left() - m.right());
    }
}

void ModelDialog::Name(QWidget* control, int id) {
    control->setObjectName(QStringLiteral("c%1").arg(id));
}

QWidget* ModelDialog::Control(int id) const {
    return findChild<QWidget*>(QStringLiteral("c%1").arg(id));
}

HelpPanelWidget& ModelDialog::AddHelp(const DialogContext& context,
                                      const std::vector<std::pair<int, QString>>& topics,
                                      const QString& otherTopic) {
    const bool metric = IsMetricUnitSystem(context.unitSystem);
    auto* help = new HelpPanelWidget(context.helpFolder, this, [metric] { return metric; });
    Name(help, 1113);
    help->setMinimumWidth(260);
    row_->addWidget(help, 1);
    QHash<const QWidget*, QString> byControl;
    for (const auto& [id, topic] : topics) {
        if (const QWidget* control = Control(id))
            byControl.insert(control, topic);
    }
    help->Follow(this, byControl, otherTopic);
    return *help;
}

void ModelDialog::StyleButton(QPushButton* button) {
    button->setStyleSheet(QString::fromLatin1(kButtonStyle));
}

QPushButton* ModelDialog::Banner(const QString& text, int id, QWidget* parent) {
    auto* banner = new QPushButton(text, parent);
    Name(banner, id);
    banner->setFocusPolicy(Qt::NoFocus);
    banner->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; color: white; background: rgb(100, 149, 237);"
        " border: none; padding: 2px 6px; }"));
    return banner;
}

bool ModelDialog::Run(QWidget* owner, const DialogContext* context) {
    applied_ = false;
    if (owner != nullptr)
        setParent(owner, windowFlags() | Qt::Dialog);
    Load();
    // The keys go to the first input, as an operator opening the dialog expects.
    if (focusWidget() == nullptr) {
        for (QWidget* w : findChildren<QWidget*>()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
                qobject_cast<QPushButton*>(w) == nullptr) {
                w->setFocus();
                break;
            }
        }
    }
    const bool ok = exec() == QDialog::Accepted;
    if (context != nullptr && applied_)
        context->outcome.applied = true;
    return ok;
}

void ModelDialog::Load() {
    const FormBinder::LoadingGuard guard(form_);
    if (load_)
        load_();
}

bool ModelDialog::Save() {
    form_.Read();
    const SaveResult problem = save_ ? save_() : SaveResult();
    if (!problem) {
        tip_->hide();
        return true;
    }
    ShowProblem(*problem);
    return false;
}

void ModelDialog::ShowProblem(const FieldProblem& problem) {
    QWidget* at = Control(problem.control);
    // A problem without a message was told already (in a message box): the focus goes back
    // to its control, no tip.
    if (problem.message.empty()) {
        if (at != nullptr)
            at->setFocus();
        return;
    }
    if (!problem.caption.empty()) {
        QMessageBox box(QMessageBox::Warning, QString::fromStdString(problem.caption),
                        QString::fromStdString(problem.message), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("refusal"));
        box.exec();
        if (at != nullptr) {
            at->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(at))
                edit->selectAll();
        }
        return;
    }
    tip_->ShowFor(at != nullptr ? at : ok_, windowTitle(), QString::fromStdString(problem.message));
}

bool ModelDialog::Apply() {
    if (!Save())
        return false;
    applied_ = true;
    Load();
    return true;
}

void ModelDialog::accept() {
    // A dialog that edits nothing treats OK (Enter on a default button) as its Close.
    if (close_) {
        reject();
        return;
    }
    if (Save())
        QDialog::accept();
}

void ModelDialog::reject() {
    if (!close_) {
        QDialog::reject();
        return;
    }
    const std::optional<bool> ended = close_();
    if (ended)
        done(*ended ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace tarvik::ui
