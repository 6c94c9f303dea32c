#pragma once
// The one place where local backups hand over to the remote backup form.
//
// The remote backup form sets this when it is created: called with an archive,
// it opens modally and uploads that archive as soon as its login succeeds (the
// copy made at closing); called with an empty text it opens without a file
// (the save-restore form's "Copie / Recupereaza date la Distanta"). While it is
// not set the program has no remote backup: the save-restore form keeps that
// button disabled and the automatic backup does not offer the remote copy.
#include <QString>

#include <functional>

namespace kvt::backup {

std::function<void(const QString &archive)> &openRemoteBackup();

} // namespace kvt::backup
