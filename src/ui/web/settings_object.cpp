#include "ui/web/settings_object.h"

namespace tarvik::ui {

QVariant ToScriptValue(const Variant& v) {
    if (v.IsEmpty())
        return {};
    if (v.IsText())
        return QString::fromStdString(v.ToText());
    if (v.Type() == VarType::Bool)
        return v.ToBool();
    return v.ToDouble();
}

namespace {

// A script's value stored in the type the item had (a page edits settings, it does not retype
// them); a new item takes the script's own type.
Variant FromScript(const QVariant& value, const Variant& before) {
    if (value.typeId() == QMetaType::Bool)
        return Variant(value.toBool());
    if (value.typeId() == QMetaType::QString)
        return Variant(value.toString().toStdString());
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return Variant(value.toString().toStdString());
    switch (before.Type()) {
        case VarType::Int8:
            return Variant(static_cast<std::int8_t>(d));
        case VarType::Int16:
            return Variant(static_cast<std::int16_t>(d));
        case VarType::Int32:
            return Variant(static_cast<std::int32_t>(d));
        case VarType::UInt8:
            return Variant(static_cast<std::uint8_t>(d));
        case VarType::UInt16:
            return Variant(static_cast<std::uint16_t>(d));
        case VarType::UInt32:
            return Variant(static_cast<std::uint32_t>(d));
        default:
            return Variant(d);
    }
}

}  // namespace

SettingsObject::SettingsObject(CollectionPtr node, QObject* parent)
    : QObject(parent), node_(node ? std::move(node) : Collection::Create()) {}

int SettingsObject::Count() const {
    return node_->Count();
}

QString SettingsObject::Name(int position) const {
    if (position < 0 || position >= node_->Count())
        return {};
    return QString::fromStdString(node_->Name(position));
}

bool SettingsObject::Has(const QString& name) const {
    return node_->Has(name.toStdString());
}

int SettingsObject::Position(const QVariant& index) const {
    if (index.typeId() == QMetaType::QString)
        return node_->Find(index.toString().toStdString());
    bool ok = false;
    const int position = index.toInt(&ok);
    return ok && position >= 0 && position < node_->Count() ? position : -1;
}

bool SettingsObject::IsNode(const QVariant& index) const {
    const int position = Position(index);
    return position >= 0 && node_->IsNode(position);
}

QVariant SettingsObject::Item(const QVariant& index) const {
    const int position = Position(index);
    if (position < 0 || node_->IsNode(position))
        return {};
    return ToScriptValue(node_->Items()[static_cast<std::size_t>(position)].value);
}

QObject* SettingsObject::At(const QVariant& index) {
    const int position = Position(index);
    if (position < 0 || !node_->IsNode(position))
        return nullptr;
    CollectionPtr child = node_->At(position);
    SettingsObject*& object = children_[child.get()];
    if (object == nullptr || object->Node() != child)
        object = new SettingsObject(std::move(child), this);
    return object;
}

void SettingsObject::SetItem(const QString& name, const QVariant& value) {
    const std::string key = name.toStdString();
    const int position = node_->Find(key);
    const Variant before = position >= 0 && !node_->IsNode(position)
                               ? node_->Items()[static_cast<std::size_t>(position)].value
                               : Variant();
    node_->SetItem(key, FromScript(value, before));
}

}  // namespace tarvik::ui
