#pragma once
// DecisionDialog "Vozadazuv Familiala": the decision dialog. It shows and
// collects the values of one decision; the rules (types, arrangement, checks,
// statements) are in cases/Decisions.h, which drives it through DecisionView.
#include "cases/Decisions.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kvt::cases {

class DecisionDialog : public QDialog, public DecisionView {
    Q_OBJECT
public:
    explicit DecisionDialog(QWidget *parent = nullptr);

    // DecisionView
    void prepare(const DecisionStart &start) override;
    void loadNew(const QString &cerenr, const QDate &ceredata, const QStringList &children) override;
    void load(const DecisionRecord &r) override;
    void setWorkingAmounts(qint64 proposed, qint64 previous) override;
    bool execute(const QString &heading, const Check &check, DecisionRecord &r) override;

    // The values of the fields now.
    DecisionRecord values() const;
    // Shows the fields, captions and amounts of the selected type.
    void arrange();

public slots:
    void TipCChange();
    void MemoreazaBClick();

private:
    void limitReason();

    Check m_check;
    DecisionRecord m_saved;
    qint64 m_proposed = 0, m_previous = 0;
    QString m_storedTip, m_storedLuna; // stored texts that are not in their lists
    bool m_loading = false;

    QLabel *Titlu = nullptr;         // "Adaugare dispozitie" / "Modificare dispozitie"
    QComboBox *TipC = nullptr;       // "Dispozitie pentru"
    QLineEdit *NrDecE = nullptr;     // "Dispozitia Nr."
    QDateEdit *DataDecDT = nullptr;  // "din data"
    QLineEdit *CereNrE = nullptr;    // "ca urmare a cererii nr."
    QDateEdit *CereDataDT = nullptr; // its "din data"
    QLabel *SumaL = nullptr;         // "se stabileste suma", ... (first amount)
    QLineEdit *SumaE = nullptr;
    QLabel *Suma2L = nullptr; // "in suma de"
    QLineEdit *Suma2E = nullptr;
    QComboBox *LunaCB = nullptr; // "Incepand cu luna"
    QLineEdit *AnulE = nullptr;  // "anul"
    QLabel *MotivL = nullptr;    // "Motivul suspendarii", ...
    QPlainTextEdit *MotivM = nullptr;
    QLabel *CopiiL = nullptr; // "pentru urmatorii copii"
    QPlainTextEdit *CopiiM = nullptr;
    QLineEdit *PrimarE = nullptr;      // "Primar"
    QPushButton *MemoreazaB = nullptr; // "&Memoreaza"
    QPushButton *RenuntB = nullptr;    // "&Renunt"
};

} // namespace kvt::cases
