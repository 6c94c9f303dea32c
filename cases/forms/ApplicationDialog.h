#pragma once
// ApplicationDialog "K.V.T.": the application dialog. It shows and collects the
// values of one application; the rules (lists, checks, statements) are in
// cases/Applications.h, which drives it through ApplicationView.
#include "cases/Applications.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kvt::cases {

class PersonalCodeEdit;

class ApplicationDialog : public QDialog, public ApplicationView {
    Q_OBJECT
public:
    explicit ApplicationDialog(QWidget *parent = nullptr);

    // ApplicationView
    void prepare(const ApplicationLists &lists) override;
    void loadNew(const QString &name, const QString &cnp, const QString &number, const QDate &date) override;
    void load(const ApplicationRecord &r) override;
    bool execute(const QString &heading, const Check &check, ApplicationRecord &r) override;

    // The values of the fields now.
    ApplicationRecord values() const;

public slots:
    void MemoreazaBClick();

private:
    Check m_check;
    ApplicationRecord m_saved;
    QString m_storedTip; // a stored family type that is not in the list

    QLabel *Titlu = nullptr;          // "ADAUGARE CERERE" / "MODIFICARE CERERE"
    QLineEdit *CereNrE = nullptr;     // "Numar cerere"
    QDateEdit *CereDataDT = nullptr;  // "din data de"
    QComboBox *TipCB = nullptr;       // "Tipul familiei"
    QLineEdit *NumeE = nullptr;       // "Solicitant"
    PersonalCodeEdit *CNPE = nullptr; // "CNP"
    QLineEdit *TelE = nullptr;        // "Telefon"
    QComboBox *LocalitCB = nullptr;   // "Localitatea"
    QLineEdit *StradaE = nullptr, *StrNrE = nullptr, *BlocE = nullptr, *ScaraE = nullptr, *EtajE = nullptr,
              *AptE = nullptr;         // "Strada", "Numarul", "Bloc", "Scara", "Etaj", "Ap."
    QComboBox *OfPostCB = nullptr;     // "Of.Postal"
    QComboBox *CodPostCB = nullptr;    // "Cod Postal"
    QComboBox *StCivCB = nullptr;      // "Stare civila"
    QComboBox *SitScolCB = nullptr;    // "Situatie scolara"
    QLineEdit *NrCamereE = nullptr;    // "Numar camere"
    QCheckBox *AsigCB = nullptr;       // "Asigurare locuinta"
    QCheckBox *L416CB = nullptr;       // "V.M.G. - Legea 416"
    QButtonGroup *CalduraRG = nullptr; // heating aid, ids = positions in heatingCodes()
    QLabel *TSGL = nullptr;            // "TSG - numar de tichete:"
    QPushButton *MemoreazaB = nullptr; // "&Memoreaza"
    QPushButton *RenuntB = nullptr;    // "&Renunt"
};

} // namespace kvt::cases
