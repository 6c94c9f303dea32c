/*
 * Keeps the start application identifier, the administrator flag and the status-bar server text in
 * file-local globals behind plain getters and setters, with no locking. The version and title are
 * constant strings. The flag starts false on every run.
 */
#include "platform/AppState.h"

namespace kvt::platform {
namespace {
QString g_startId;
bool g_unlocked = false;
QString g_serverStatus;
} // namespace

QString versionString() { return QStringLiteral("K.V.T.2013 v.1.94"); }
QString applicationTitle() { return QStringLiteral("KVT 2013"); }

QString startApplicationId() { return g_startId; }
void setStartApplicationId(const QString &id) { g_startId = id; }

bool adminUnlocked() { return g_unlocked; }
void setAdminUnlocked(bool unlocked) { g_unlocked = unlocked; }

QString serverStatusText() { return g_serverStatus; }
void setServerStatusText(const QString &text) { g_serverStatus = text; }

} // namespace kvt::platform
