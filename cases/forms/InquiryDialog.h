#pragma once
// InquiryDialog "Sustinerea Familiei": the inquiry dialog. The date, the counts
// under it and the members grid "1. Componenta familiei si veniturile" over the
// scratch members table; the member buttons open MemberDialog. The values and
// the member operations live in cases/InquiryEditor.h; the case screen's
// operations (cases/Inquiries.h) drive the dialog through InquiryView.
#include "cases/Inquiries.h"
#include "cases/InquiryEditor.h"
#include "cases/forms/QueryModel.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kvt::cases {

class CaseGrid;
class MemberView;

class InquiryDialog : public QDialog, public InquiryView {
    Q_OBJECT
public:
    explicit InquiryDialog(QWidget *parent = nullptr);

    // The member dialog the member buttons open.
    void setMemberDialog(MemberView *dialog) { m_editor.memberDialog = dialog; }

    // InquiryView
    InquiryEditor &editor() override { return m_editor; }
    bool execute(const QString &heading) override;

    // Shows the editor's values and the members again.
    void showValues();

public slots:
    void AddMembruBClick();
    void ModiMembruBClick();
    void DelMembruBClick();
    void LaDataDTChange();

private:
    InquiryEditor m_editor;
    bool m_showing = false;

    QLabel *Titlu = nullptr;       // "Adaugare ancheta" / "Modificare ancheta"
    QDateEdit *LaDataDT = nullptr; // "efectuata la data"
    QLabel *TMembriL = nullptr;    // "Total membri in familie"
    QLabel *TCopiiL = nullptr;     // "- din care copii pana in 18 ani"
    QLabel *ExpiraL = nullptr;     // "Data expirarii"
    QLabel *MotivL = nullptr;      // "Motivul expirarii"
    QLabel *TSGL = nullptr;        // "Beneficiari de TSG"
    CaseGrid *MembriG = nullptr;   // "1. Componenta familiei si veniturile"
    QPushButton *AddMembruB = nullptr, *ModiMembruB = nullptr, *DelMembruB = nullptr;
    QPushButton *MemoreazaB = nullptr; // "&Memoreaza"
    QPushButton *RenuntB = nullptr;    // "&Renunt"
};

// The columns of the members grid.
QList<GridColumn> inquiryMemberColumns();

} // namespace kvt::cases
