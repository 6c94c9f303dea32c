#pragma once
// The settings form SettingsWindow "Setari": office data, the automatic-backup and
// server folders, the administrator password, the templates and the amount
// table. The values live in settings::formFields(); every button copies the
// fields into them, runs one operation of settings/SettingsForm.h or
// settings/AdminPassword.h and shows the outcome. Closing in any way loads the
// settings again, so unsaved edits are dropped.
#include <QDialog>
#include <QMap>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace kvt {

namespace settings {
struct SettingsFields;
}

class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    explicit SettingsWindow(QWidget *parent = nullptr);

    // The template commands (set by the template set): "Explicatii" opens the
    // explanations, "Modele de Listare" drops down the templates menu. The
    // buttons stay disabled until set.
    void setExplanations(std::function<void()> open);
    void setTemplatesMenu(QMenu *menu);

    // Shows the values of settings::formFields() / copies the fields into them.
    void showFields();
    void takeFields();

public slots:
    void SalveazaClick();
    void SelCaleSBClick();
    void DelCaleSBClick();
    void ModiCaleBClick();
    void DelCaleBClick();
    void BitBtn1Click();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_explanations;
    void endProgramAfterServerChange();

    QLineEdit *NumeConsiliu = nullptr, *Localitatea = nullptr, *Judet = nullptr, *PrimarE = nullptr,
              *SecretarE = nullptr, *Intocmit = nullptr, *CUI = nullptr;
    QLabel *CaleSalvari = nullptr;
    QToolButton *SelCaleSB = nullptr, *DelCaleSB = nullptr;
    QLabel *CaleServer = nullptr;
    QToolButton *ModiCaleB = nullptr, *DelCaleB = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr;
    QPushButton *BitBtn1 = nullptr;       // "&Schimba parola"
    QPushButton *Explicatii = nullptr;    // "Explicatii"
    QPushButton *ModeleListare = nullptr; // "Modele de Listare"
    QLineEdit *V1 = nullptr, *V2 = nullptr, *TSG = nullptr;
    QMap<QString, QLineEdit *> amounts; // "CA11" .. "CB24"
    QPushButton *Salveaza = nullptr;    // "Salveaza si inchide"
    QPushButton *Renunt = nullptr;      // "Renunt"
};

} // namespace kvt
