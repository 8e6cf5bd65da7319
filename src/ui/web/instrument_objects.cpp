/*
 * Gives page scripts a read-only view of the instrument, the GPS port and a settings collection.
 * The first two ask the Application at each read and store nothing, and they raise `changed` when
 * the runner reports a finished command. The collection object holds its collection itself and has
 * no change signal, so its contents are best filled before the page loads.
 */
#include "ui/web/instrument_objects.h"

#include "app/application.h"
#include "ui/window/command_runner.h"

namespace tarvik::ui {

CommunicatorObject::CommunicatorObject(Application& app, CommandRunner& runner, QObject* parent)
    : QObject(parent), app_(app) {
    connect(&runner, &CommandRunner::commandDone, this, &CommunicatorObject::changed);
}

bool CommunicatorObject::IsConnected() const {
    return app_.IsConnected();
}

QString CommunicatorObject::Model() const {
    return QString::fromStdString(app_.System().InstrumentType());
}

QString CommunicatorObject::SerialNumber() const {
    return QString::fromStdString(app_.System().SerialNumber());
}

int CommunicatorObject::SoftwareVersion() const {
    return app_.System().SoftwareVersion();
}

QString CommunicatorObject::Frequency() const {
    const std::string_view label = app_.System().FrequencyLabel();
    // A string_view need not end in a null character, so its length is passed along with the
    // pointer.
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

int CommunicatorObject::NumberOfBeams() const {
    return app_.System().NumberOfBeams();
}

bool CommunicatorObject::BottomTrackInstalled() const {
    // The System's number is reduced to a flag: any value but zero means installed.
    return app_.System().BottomTrackInstalled() != 0;
}

bool CommunicatorObject::ConfigurationRead() const {
    return app_.Communicator().ConfigurationRead();
}

QString CommunicatorObject::LastError() const {
    return QString::fromStdString(app_.Communicator().LastError());
}

GpsObject::GpsObject(Application& app, CommandRunner& runner, QObject* parent)
    : QObject(parent), app_(app) {
    // A port that opens or closes outside a command raises nothing here; the page learns of it at
    // its next read.
    connect(&runner, &CommandRunner::commandDone, this, &GpsObject::changed);
}

// The link and its port may each be null; either case reads as closed, so a page can ask at any
// time.
bool GpsObject::IsOpen() const {
    ILink* link = app_.Gps().Link();
    IPort* port = link != nullptr ? link->Port() : nullptr;
    return port != nullptr && port->IsOpen();
}

CollectionObject::CollectionObject(CollectionPtr collection, QObject* parent)
    : QObject(parent), collection_(std::move(collection)) {}

// A fixed property over Item, so a collection without this entry, such as the about box's, gives
// an empty string.
QString CollectionObject::ProfilingRangeText() const {
    return Item(QStringLiteral("ProfilingRangeText"));
}

QString CollectionObject::Item(const QString& name) const {
    const std::string key = name.toStdString();
    // The tests run in this order so that Item is reached with a key that exists and holds a
    // value; a missing collection, a missing key and a child node all give an empty string.
    if (!collection_ || !collection_->Has(key) || collection_->IsNode(key))
        return {};
    return QString::fromStdString(collection_->Item(key).ToText());
}

}  // namespace tarvik::ui
