#pragma once
// Only one copy of the program runs for a user: the first copy listens on a
// local socket named after the application title and the user; a second copy
// finds it there, asks it to come forward and ends without creating a window.
#include <QObject>
#include <QString>

class QLocalServer;

namespace kvt::shell {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString &name = defaultName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "KVT 2013" and the user name.
    static QString defaultName();

    // True when a running copy answered and was asked to come forward.
    bool askRunningCopy(int timeoutMs = 2000);
    // Listens for later copies (a socket left by a crashed copy is replaced).
    bool listen();

signals:
    // A later copy asked this one to come forward.
    void raiseRequested();

private:
    QString m_name;
    QLocalServer *m_server = nullptr;
};

} // namespace kvt::shell
