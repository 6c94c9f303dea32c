#pragma once
// The application object: errors that escape an event handler (kvt::Error from
// the table engine, any std::exception) end in the standard error box instead
// of ending the program.
#include <QApplication>

namespace kvt {

class KvtApplication : public QApplication {
public:
    KvtApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The application's standard error box: the application title and the message.
void showStandardError(const QString &message);

} // namespace kvt
