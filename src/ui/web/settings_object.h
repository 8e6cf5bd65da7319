#pragma once
// A node of the program settings as page scripts see it: the collection operations a page
// needs to read and change settings (Count, Name, Has, IsNode, Item, At, SetItem). The object
// shares the node with the program; the nodes it hands out are kept for its lifetime, one
// object per node.
#include <QObject>
#include <QString>
#include <QVariant>
#include <map>

#include "components/collection.h"

namespace tarvik::ui {

// A stored value as a page script sees it: text, a boolean, a number, or nothing.
QVariant ToScriptValue(const Variant& v);

class SettingsObject : public QObject {
    Q_OBJECT
  public:
    SettingsObject(CollectionPtr node, QObject* parent);
    const CollectionPtr& Node() const { return node_; }

    Q_INVOKABLE int Count() const;
    Q_INVOKABLE QString Name(int position) const;
    Q_INVOKABLE bool Has(const QString& name) const;
    // `index` is a position or a name, as the collection takes it.
    Q_INVOKABLE bool IsNode(const QVariant& index) const;
    // The value (text, number or boolean); nothing for a node or an absent item.
    Q_INVOKABLE QVariant Item(const QVariant& index) const;
    // The node at a position or of a name; none when there is no such node.
    Q_INVOKABLE QObject* At(const QVariant& index);
    // Creates or replaces the named value; a number keeps the stored value's type.
    Q_INVOKABLE void SetItem(const QString& name, const QVariant& value);

  private:
    int Position(const QVariant& index) const;

    CollectionPtr node_;
    std::map<const Collection*, SettingsObject*> children_;
};

}  // namespace tarvik::ui
