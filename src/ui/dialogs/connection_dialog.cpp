#include "ui/dialogs/connection_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include "app/application.h"
#include "instrument/headless_connection_dialog.h"
#include "instrument/orv_communicator.h"
#include "ui/window/owner_window.h"

namespace tarvik::ui {

ConnectionDialog::ConnectionDialog()
    : port_(new QComboBox(this)),
      description_(new QLabel(this)),
      rate_(new QComboBox(this)),
      reason_(new QLabel(this)) {
    setWindowTitle(tr("Connect"));
    port_->setObjectName(QStringLiteral("port"));
    port_->setEditable(true);
    port_->setInsertPolicy(QComboBox::NoInsert);
    // No completion while typing: on a stored device path that the machine does not list (a
    // pseudo-terminal), completing "/dev/" would put a listed port in its place at Enter.
    port_->setCompleter(nullptr);
    port_->setMinimumContentsLength(24);
    port_->lineEdit()->setPlaceholderText(tr("a device such as /dev/ttyUSB0"));
    port_->lineEdit()->installEventFilter(this);
    description_->setObjectName(QStringLiteral("description"));
    rate_->setObjectName(QStringLiteral("baudRate"));
    reason_->setObjectName(QStringLiteral("reason"));
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    reason_->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Port"), port_);
    form->addRow(QString(), description_);
    form->addRow(tr("Baud rate"), rate_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(port_, &QComboBox::currentTextChanged, this, [this] {
        ShowDescription();
        reason_->hide();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(reason_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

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
    return QDialog::eventFilter(watched, event);
}

void ConnectionDialog::FillPorts(const QString& stored) {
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
    // or an adapter not plugged in yet): then it is only typed in.
    const int at = stored.isEmpty() ? -1 : port_->findText(stored);
    if (at >= 0)
        port_->setCurrentIndex(at);
    else if (!stored.isEmpty())
        port_->setEditText(stored);
    else if (port_->count() > 0)
        port_->setCurrentIndex(0);
    ShowDescription();
}

void ConnectionDialog::FillRates(int rate) {
    rate_->clear();
    for (int r : kRates)
        rate_->addItem(QString::number(r), r);
    int at = rate_->findData(rate);
    if (at < 0) {
        rate_->addItem(QString::number(rate), rate);
        at = rate_->count() - 1;
    }
    rate_->setCurrentIndex(at);
}

void ConnectionDialog::ShowDescription() {
    const int at = port_->findText(port_->currentText().trimmed());
    const QString about = at >= 0 ? port_->itemData(at, Qt::ToolTipRole).toString() : QString();
    description_->setText(about);
    description_->setVisible(!about.isEmpty());
}

bool ConnectionDialog::Run(int default_baud_rate) {
    connected_ = false;
    if (link_ == nullptr || !settings_)
        return false;
    default_baud_rate_ = default_baud_rate > 0 ? default_baud_rate : 9600;
    const CollectionPtr node = settings_->Node("ConnectSerialDialog");
    const int stored_rate = node->Read<std::int32_t>("BaudRate", default_baud_rate_);
    FillPorts(QString::fromStdString(node->Read<std::string>("Port", "")));
    FillRates(stored_rate > 0 ? stored_rate : default_baud_rate_);
    reason_->hide();
    if (QWidget* owner = FromOwner(owner_))
        setParent(owner, windowFlags() | Qt::Dialog);
    port_->setFocus();
    port_->lineEdit()->selectAll();
    exec();
    setParent(nullptr);
    return connected_;
}

void ConnectionDialog::accept() {
    const std::string device = port_->currentText().trimmed().toStdString();
    const int rate = rate_->currentData().toInt();
    if (device.empty()) {
        reason_->setText(tr("Choose a port or type the path of a device."));
        reason_->show();
        return;
    }
    std::string error;
    if (!OpenLinkOnPort(*link_, device, rate, default_baud_rate_, error)) {
        reason_->setText(QString::fromStdString(error));
        reason_->show();
        port_->setFocus();
        port_->lineEdit()->selectAll();
        return;
    }
    const CollectionPtr node = settings_->Node("ConnectSerialDialog");
    node->SetItem("Port", Variant(device));
    node->SetItem("BaudRate", Variant(std::int32_t{rate}));
    connected_ = true;
    QDialog::accept();
}

void ConfigureConnectionDialogs(Application& app) {
    // The dialog finds its owner window when the communicator hands it over.
    auto factory = []() -> std::unique_ptr<IConnectionDialog> {
        return std::make_unique<ConnectionDialog>();
    };
    app.Communicator().SetConnectionDialogFactory(factory);
    app.Gps().SetConnectionDialogFactory(factory);
}

}  // namespace tarvik::ui
