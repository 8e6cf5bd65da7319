#include "ui/dialogs/connection_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPortInfo>

#include "ui/panels/tip_window.h"
#include "ui/window/owner_window.h"

namespace tarvik::ui {

ConnectionDialog::ConnectionDialog()
    : ModelDialog(tr("Connect"), Buttons::OkCancel),
      port_(new QComboBox(this)),
      description_(new QLabel(this)),
      rate_(new QComboBox(this)) {
    Name(port_, kConnectionPort);
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    // No completion while typing: on a stored device path that the machine does not list (a
    // pseudo-terminal), completing "/dev/" would put a listed port in its place at Enter.
    port_->setCompleter(nullptr);
    port_->setMinimumContentsLength(24);
    port_->lineEdit()->setPlaceholderText(tr("a device such as /dev/ttyUSB0"));
    port_->lineEdit()->installEventFilter(this);
    description_->setObjectName(QStringLiteral("description"));
    Name(rate_, kConnectionBaudRate);

    auto* form = new QFormLayout;
    form->addRow(tr("Port"), port_);
    form->addRow(QString(), description_);
    form->addRow(tr("Baud rate"), rate_);
    Body().addLayout(form);
    SetMinimumContentWidth(420);

    Form().Text(port_, values_.port);
    Form().Text(rate_, values_.baudRate);
    connect(port_, &QComboBox::currentTextChanged, this, [this] { ShowDescription(); });

    SetLoad([this] {
        values_ = model_->Load();
        FillPorts();
        rate_->clear();
        for (int r : model_->View(values_).rates)
            rate_->addItem(QString::number(r));
        Form().Fill();
        ShowDescription();
        port_->lineEdit()->selectAll();
    });
    SetSave([this] { return model_->Save(values_); });
}

ConnectionDialog::~ConnectionDialog() = default;

bool ConnectionDialog::eventFilter(QObject* watched, QEvent* event) {
    // An editable combo box keeps Enter and Escape to itself; here they are OK and Cancel.
    if (watched == port_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return ModelDialog::eventFilter(watched, event);
}

void ConnectionDialog::FillPorts() {
    port_->clear();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        port_->addItem(info.systemLocation());
        const QString about =
            info.manufacturer().isEmpty()
                ? info.description()
                : QStringLiteral("%1 (%2)").arg(info.description(), info.manufacturer());
        port_->setItemData(port_->count() - 1, about, Qt::ToolTipRole);
    }
    // The stored port comes first, also when the machine does not list it (a pseudo-terminal
    // or an adapter not plugged in yet): then it is only typed in. Nothing stored: the first
    // listed port.
    if (values_.port.empty() && port_->count() > 0)
        values_.port = port_->itemText(0).toStdString();
}

void ConnectionDialog::ShowDescription() {
    // Only a port in the list has a description; for a path typed by hand the lookup gives -1 and
    // the label is hidden.
    const int at = port_->findText(port_->currentText().trimmed());
    const QString about = at >= 0 ? port_->itemData(at, Qt::ToolTipRole).toString() : QString();
    description_->setText(about);
    description_->setVisible(!about.isEmpty());
}

bool ConnectionDialog::Run(int default_baud_rate) {
    connected_ = false;
    if (link_ == nullptr || !settings_)
        return false;
    model_ = std::make_unique<ConnectionModel>(*link_, settings_, default_baud_rate);
    port_->setFocus();
    connected_ = ModelDialog::Run(FromOwner(owner_));
    setParent(nullptr);
    return connected_;
}

}  // namespace tarvik::ui
