#pragma once
// The reports behind the entries of the report menu "Liste / Raport": each
// entry runs one rule of reports/, which asks for folders, shows its progress
// and its messages through kvt::ui() (the program's windows).
#include <QString>

namespace kvt {

// The menu entry of the F2201 declaration.
inline const QString kF2201MenuEntry = QStringLiteral("Formularul F 2201 ANAF - XML");

// Registers the action of every report that is built (see ReportMenu.h);
// called once when the forms are created.
void registerReportActions();

} // namespace kvt
