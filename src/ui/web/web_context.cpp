/*
 * Puts named objects on a web channel for a page's script; the channel and the published objects
 * are children of the context and are deleted with it.
 */
#include "ui/web/web_context.h"

#include <QWebChannel>
#include <QWebEnginePage>

namespace tarvik::ui {

WebContext::WebContext(QObject* parent) : QObject(parent), channel_(new QWebChannel(this)) {}

void WebContext::Publish(const QString& name, QObject* object) {
    object->setParent(this);
    channel_->registerObject(name, object);
}

void WebContext::AttachTo(QWebEnginePage& page) {
    page.setWebChannel(channel_);
}

QObject* WebContext::Object(const QString& name) const {
    return channel_->registeredObjects().value(name);
}

}  // namespace tarvik::ui
