#pragma once
// The named objects one page is given, published to its script on a web channel of their own.
// A context lives as long as the page it was built for: a new page gets a new context.
#include <QObject>
#include <QString>

class QWebChannel;
class QWebEnginePage;

namespace tarvik::ui {

class WebContext : public QObject {
    Q_OBJECT
  public:
    explicit WebContext(QObject* parent = nullptr);
    // Publishes the object under the name; the context takes it over.
    void Publish(const QString& name, QObject* object);
    // Hands the channel to the page (the page keeps no other context).
    void AttachTo(QWebEnginePage& page);
    QObject* Object(const QString& name) const;

  private:
    QWebChannel* channel_;
};

}  // namespace tarvik::ui
