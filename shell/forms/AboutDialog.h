#pragma once
// The About window TForm2 "Despre program".
#include <QDialog>

class QPushButton;

namespace kvt {

class ShadowLabel;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    // The version string into the two title labels.
    void setVersion(const QString &version);

    ShadowLabel *Titlu = nullptr;
    QPushButton *Continuare = nullptr; // "CONTINUARE"
};

} // namespace kvt
