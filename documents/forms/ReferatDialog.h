#pragma once
// ReferatDialog "Vuzudadev": the referat form. The case screen sets the children
// counts and the amounts, then shows it; "Listeaza referat" prints the referat
// (documents/CaseDocuments.h, printReferat), "&Renunt" closes it.
#include "documents/CaseDocuments.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kvt::documents {

class ReferatDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReferatDialog(QWidget *parent = nullptr);

    // The applicant the referat is about.
    Applicant applicant;
    TRTFReplace RTFReplace1;

    // The starting values (today, today + 7 days, the number NRREF, Motiv.txt)
    // and the case screen's values.
    void prepare(const ReferatValues &start);
    ReferatValues values() const;

public slots:
    void LbButton1Click();

private:
    QComboBox *TipRef = nullptr; // the action
    QDateEdit *DeLa = nullptr;   // from when it applies
    QSpinBox *Cop1 = nullptr, *Cop2 = nullptr;
    QSpinBox *Suma1 = nullptr, *Suma2 = nullptr;
    QPlainTextEdit *Motiv = nullptr;
    QDateEdit *Azi = nullptr;
    QSpinBox *Nr = nullptr;
    QPushButton *LbButton1 = nullptr; // "Listeaza referat"
    QPushButton *RenuntB = nullptr;   // "&Renunt"
};

} // namespace kvt::documents
