#pragma once
// The connection dialogs of the instrument and the GPS links: the machine's serial ports to
// choose from (and any device path typed in), the baud rate, then the link opened there.
#include <QDialog>
#include <string>

#include "components/link/link_connection_dialog.h"

class QComboBox;
class QLabel;

namespace tarvik {
class Application;
}

namespace tarvik::ui {

class ConnectionDialog : public QDialog, public IConnectionDialog {
    Q_OBJECT
  public:
    // The baud rates offered; another rate stored in the settings is offered as well.
    static constexpr int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

    ConnectionDialog();

    void SetLink(ILink* link) override { link_ = link; }
    void SetSettings(CollectionPtr node) override { settings_ = std::move(node); }
    void SetOwner(OwnerWindow* owner) override { owner_ = owner; }
    // Shows the dialog modally over the owner. OK opens the link on the chosen port and keeps
    // the choice in the settings; when the port cannot be opened the reason shows and the
    // dialog stays. True when the link was opened; Cancel (or Escape) gives false.
    bool Run(int default_baud_rate) override;
    bool Connected() const override { return connected_; }

    QComboBox& PortBox() { return *port_; }
    QComboBox& RateBox() { return *rate_; }
    QLabel& Reason() { return *reason_; }

  public slots:
    void accept() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillPorts(const QString& stored);
    void FillRates(int rate);
    void ShowDescription();

    ILink* link_ = nullptr;
    CollectionPtr settings_;
    OwnerWindow* owner_ = nullptr;
    bool connected_ = false;
    int default_baud_rate_ = 9600;
    QComboBox* port_;
    QLabel* description_;
    QComboBox* rate_;
    QLabel* reason_;
};

// Gives both communicators a factory for the window's connection dialog.
void ConfigureConnectionDialogs(Application& app);

}  // namespace tarvik::ui
