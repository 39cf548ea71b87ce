// The generic plugin of VarnixTestInput.cpp, which says what it does (Qt makes its object
// from the metadata that moc reads here).
#pragma once

#include <QGenericPlugin>
#include <QObject>
#include <QString>

class VarnixTestInputPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "VarnixTestInput.json")

public:
    QObject* create(const QString& key, const QString& parameters) override;
};
