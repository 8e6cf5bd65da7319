#pragma once
// The connection dialog of the instrument and the GPS links, on the connection model: the
// machine's serial ports to choose from (and any device path typed in), the baud rate, then
// the link opened there.
#include <memory>
#include <string>

#include "components/link/link_connection_dialog.h"
#include "instrument/connection_model.h"
#include "ui/dialogs/model_dialog.h"

class QComboBox;
class QLabel;

namespace tarvik::ui {

class ConnectionDialog : public ModelDialog, public IConnectionDialog {
    Q_OBJECT
  public:
    ConnectionDialog();
    ~ConnectionDialog() override;

    void SetLink(ILink* link) override { link_ = link; }
    void SetSettings(CollectionPtr node) override { settings_ = std::move(node); }
    void SetOwner(OwnerWindow* owner) override { owner_ = owner; }
    // Shows the dialog modally over the owner. OK opens the link on the chosen port and keeps
    // the choice in the settings; when the port cannot be opened the reason shows at the port
    // and the dialog stays. True when the link was opened; Cancel (or Escape) gives false.
    bool Run(int default_baud_rate) override;
    bool Connected() const override { return connected_; }

    QComboBox& PortBox() { return *port_; }
    QComboBox& RateBox() { return *rate_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillPorts();
    void ShowDescription();

    ILink* link_ = nullptr;
    CollectionPtr settings_;
    OwnerWindow* owner_ = nullptr;
    bool connected_ = false;
    std::unique_ptr<ConnectionModel> model_;
    ConnectionValues values_;
    QComboBox* port_;
    QLabel* description_;
    QComboBox* rate_;
};

}  // namespace tarvik::ui
