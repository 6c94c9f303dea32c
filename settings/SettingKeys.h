#pragma once
// The keys of the settings file Vozadazuv.set with the value each stands for
// when it is missing.
#include <QList>
#include <QString>

namespace kvt::settings {

struct SettingKey {
    const char *section;
    const char *key;
    const char *defaultValue; // "" when the key has no default
    const char *meaning;
};

// Every key of the file, in the order of the settings form and the counters.
const QList<SettingKey> &settingKeys();

// The default of section/key (case-insensitive), empty when it has none.
QString settingDefault(const QString &section, const QString &key);

// The trimmed value of section/key from the data folder's file, or its
// default when the value is empty.
QString settingOrDefault(const QString &section, const QString &key);

// Key of the amount table: "C" + row ('A' or 'B') + ('2' single parent, else
// '1') + children digit ('1'..'3', '4' for four or more).
QString amountKey(QChar row, bool singleParent, int children);

} // namespace kvt::settings
