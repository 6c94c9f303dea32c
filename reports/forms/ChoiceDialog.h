#pragma once
// What the report dialogs share: a small fixed modal window centred on the
// screen, the heading strip "Titlu", a grid of captioned fields, and the
// bottom row with the confirm button and "&Renunt". Escape or "&Renunt" close
// it unconfirmed; the confirm button closes it only when confirmable() passes
// (a failed check has shown its balloon and keeps the dialog open).
#include <QDialog>

class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kvt::reports {

class ChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // confirmName / confirmText: the confirm button ("AmAlesB", "&Am ales").
    ChoiceDialog(const QString &objectName, const QString &windowTitle, const QString &heading, const char *confirmName,
                 const QString &confirmText, QWidget *parent = nullptr);

protected:
    // Runs the dialog modally, centred on the screen: true when confirmed.
    bool run();
    // The check behind the confirm button.
    virtual bool confirmable() = 0;

    // A date field with its caption on the next row of the grid.
    QDateEdit *addDateRow(const QString &caption, const char *name);
    void addRow(const QString &caption, QWidget *field);
    // Fields that are not a captioned row (a group box) go here.
    QGridLayout *grid() const { return m_grid; }
    QLabel *heading() const { return m_heading; }
    QPushButton *confirmButton() const { return m_confirm; }

private:
    void confirmClicked();

    QLabel *m_heading = nullptr;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace kvt::reports
