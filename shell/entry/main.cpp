// Program entry of the desktop application.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KVT 2013"));
    QLabel window(QStringLiteral("K.V.T.2013 v.1.94"));
    window.setWindowTitle(QStringLiteral("KVT 2013"));
    window.resize(480, 200);
    window.show();
    if (qEnvironmentVariableIsSet("KVT_QUIT_AFTER_MS"))
        QTimer::singleShot(qEnvironmentVariableIntValue("KVT_QUIT_AFTER_MS"), &app, &QApplication::quit);
    return app.exec();
}
