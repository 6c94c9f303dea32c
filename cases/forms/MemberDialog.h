#pragma once
// MemberDialog "Vuzudadev": the member dialog. It shows and collects the values
// of one family member; the rules (codes, panels, reduction, expiry, checks,
// statements) are in cases/MemberCodes.h and cases/Members.h, and the inquiry
// editor drives it through MemberView.
#include "cases/Members.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt::cases {

class PersonalCodeEdit;

class MemberDialog : public QDialog, public MemberView {
    Q_OBJECT
public:
    explicit MemberDialog(QWidget *parent = nullptr);

    // MemberView
    void reset(const MemberRecord &fresh, const MemberLists &lists) override;
    void load(const MemberRecord &r) override;
    bool execute(const QString &heading, const Check &check, MemberRecord &r) override;

    // The values of the fields now.
    MemberRecord values() const;

public slots:
    void MemoreazaBClick();
    void StergeFormularBClick();
    void CNPEChange();
    void updatePanels();

private:
    void showRecord(const MemberRecord &r);
    Check m_check;
    MemberRecord m_fresh;  // a new member, for "&Sterge formular"
    MemberRecord m_loaded; // what the fields started from (codes outside the lists are kept)
    MemberRecord m_saved;

    QLabel *Titlu = nullptr;          // "Adauga membru" / "Modificare membru"
    QLineEdit *NumeE = nullptr;       // "Nume si prenume"
    PersonalCodeEdit *CNPE = nullptr; // "C.N.P."
    QComboBox *RudaCB = nullptr;      // "Relatia de rudenie"
    QComboBox *OcupCB = nullptr;      // "Ocupatia"
    QLineEdit *VenCodVE = nullptr;    // "Sursa (codul VEN)"
    QLineEdit *CuantumVE = nullptr;   // "Cuantum (lei)"
    QLineEdit *VenCodAE = nullptr;    // "Alte venituri": "Sursa"
    QLineEdit *CuantumAE = nullptr;   // "Alte venituri": "Cuantum (lei)"
    QDateEdit *ExpiraDT = nullptr;    // "Expira la data"
    QComboBox *MotivCB = nullptr;     // "Motivul expirarii"
    QGroupBox *SitScolP = nullptr;    // "Situatia scolara"
    QCheckBox *SuspendatCB = nullptr; // "Suspendat"
    QLabel *AbsenteL = nullptr;       // "Numar absente nemotivate"
    QLineEdit *AbsenteE = nullptr;
    QGroupBox *TSGP = nullptr;              // the voucher panel
    QCheckBox *TSGCB = nullptr;             // "Beneficiar de T.S.G."
    QComboBox *GradinitaCB = nullptr;       // "Scoala/Gradinita"
    QComboBox *ClasaCB = nullptr;           // "Clasa/Grupa"
    QLineEdit *SeriaE = nullptr;            // "Seria"
    QLineEdit *NrE = nullptr;               // "Nr."
    QDateEdit *CIDataDT = nullptr;          // "data eliberarii"
    QComboBox *CIElibCB = nullptr;          // "eliberat de"
    QDateEdit *CIDataExpDT = nullptr;       // "data expirarii"
    QPushButton *MemoreazaB = nullptr;      // "&Memoreaza"
    QPushButton *RenuntB = nullptr;         // "&Renunt"
    QPushButton *StergeFormularB = nullptr; // "&Sterge formular"
};

} // namespace kvt::cases
