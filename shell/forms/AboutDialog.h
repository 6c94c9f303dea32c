#pragma once
// The About window AboutDialog "Despre program".
#include <QDialog>

class QPushButton;

namespace kvt {

class ShadowLabel;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent = nullptr);
    // The version string into the two title labels.
    void setVersion(const QString &version);

private:
    ShadowLabel *Titlu = nullptr;
    QPushButton *Continuare = nullptr; // "CONTINUARE"
};

} // namespace kvt
