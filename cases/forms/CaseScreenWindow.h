#pragma once
// CaseScreenWindow "Sustinerea Familiei": the case screen. Applications on top (with
// the search on the left), the inquiries and decisions of the selected
// application below them, the members of the selected inquiry at the bottom.
// The data and the selection logic live in cases/CaseScreen.h; the buttons run
// the operations of cases/Applications.h and of the later case steps.
#include "cases/CaseScreen.h"

#include <QDialog>

#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kvt::cases {

class ApplicationView;
class CaseGrid;
class PersonalCodeEdit;

class CaseScreenWindow : public QDialog {
    Q_OBJECT
public:
    explicit CaseScreenWindow(QWidget *parent = nullptr);

    CaseScreen &screen() { return m_screen; }

    // The application dialog the application operations use.
    void setApplicationDialog(ApplicationView *dialog) { m_applicationDialog = dialog; }

    // Gives a button (or a menu item) its operation and enables it. Buttons of
    // operations not yet given stay disabled.
    void setOperation(QAbstractButton *button, std::function<void()> operation);
    void setOperation(QAction *item, std::function<void()> operation);
    // The same for the screen's own button or menu item of that object name
    // ("AddDispB", "ListCereAnexa1"). With disableWhileRunning the button stays
    // disabled until the operation returns (or throws), so a second click
    // cannot start it again meanwhile. Throws kvt::Error when the screen has no
    // such control.
    void setOperation(const char *control, std::function<void()> operation, bool disableWhileRunning = false);

    // Opening the screen: empties the search, opens the sets (on the start
    // application when there is one), shows the screen modally and closes the
    // sets when it is closed.
    void execute();
    // The steps before and after showing, on their own (tests, screenshots).
    void openSets();
    void closeSets();

    // Shows every set again (grids, "Total dosare:", the inquiry values).
    void refreshAll();

public slots:
    void AddCereBClick();
    void ModiCereBClick();
    void DelCereBClick();
    void SMDBGrid3TitleClick(const QString &field);
    void CautareChange();

private:
    void buildLayout();
    void refreshInquiry();
    void refreshApplicationChildren();
    void suspendRepaint(bool suspend);

    CaseScreen m_screen;
    ApplicationView *m_applicationDialog = nullptr;

    // Header
    QLabel *Titlu = nullptr;       // "Cereri / Anchete / Dispozitii"
    QLabel *TotalDosare = nullptr; // "Total dosare: N"
    // Search panel " Cautare "
    QLineEdit *CautaNumeE = nullptr;       // "Solicitant"
    PersonalCodeEdit *CautaCNPE = nullptr; // "CNP"
    QCheckBox *ActiveCB = nullptr;         // "Afiseaza numai cererile active"
    // Grids
    CaseGrid *SMDBGrid3 = nullptr; // applications (Cx)
    CaseGrid *SMDBGrid1 = nullptr; // inquiries (Ax)
    CaseGrid *SMDBGrid2 = nullptr; // decisions (Dx)
    CaseGrid *SMDBGrid4 = nullptr; // members (Fx)
    // The selected inquiry
    QLabel *ExpiraL = nullptr;  // "Expira la"
    QLabel *TMembriL = nullptr; // "Total membri in familie"
    QLabel *TCopiiL = nullptr;  // "   - din care copii pana in 18 ani"
    // Applications
    QPushButton *AddCereB = nullptr, *ModiCereB = nullptr, *DelCereB = nullptr;
    QPushButton *ListCereB = nullptr; // drops down ListCereM
    QMenu *ListCereM = nullptr;
    QAction *ListCereAnexa1 = nullptr, *ListCereAnexa2 = nullptr;
    QPushButton *FisaCalculB = nullptr, *ReferatB = nullptr, *AdeverintaB = nullptr, *ExportXLSB = nullptr;
    // Inquiries
    QPushButton *AddAncheB = nullptr, *ModiAncheB = nullptr, *DelAncheB = nullptr, *ListAncheB = nullptr;
    // Decisions
    QPushButton *AddDispB = nullptr, *ModiDispB = nullptr, *DelDispB = nullptr, *ListDispB = nullptr,
                *DispModifB = nullptr;
};

} // namespace kvt::cases
