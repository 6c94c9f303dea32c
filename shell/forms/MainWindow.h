#pragma once
// The main window MainWindow: the button strip across the top of the screen from
// which every function starts, its report menu, keys, timer and closing.
#include <QMainWindow>
#include <QTimer>

class QLabel;
class QMenu;
class QToolButton;

namespace kvt {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 90;
    static constexpr int kShowTimerMs = 500;

    explicit MainWindow(QWidget *parent = nullptr);

    // MBut1, MBut2 and MBut3 follow the administrator unlocked flag;
    // "Administrare" shows the locked or the unlocked picture.
    void refreshLock();
    bool showsUnlockedPicture() const { return m_unlockedPicture; }

public slots:
    void MBut1Click();
    void MBut2Click();
    void MButAdmClick();
    void MBut3Click();
    void ToolButton3Click();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QToolButton *addButton(const char *name, const QString &caption, const QString &hint, const QIcon &picture);
    void whenShown();
    bool m_unlockedPicture = false;

    QToolButton *MBut1 = nullptr;       // "Cereri/Anchete"
    QToolButton *MBut2 = nullptr;       // "Liste / Raport"
    QToolButton *MButAdm = nullptr;     // "Administrare"
    QToolButton *MBut3 = nullptr;       // "Salvare"
    QToolButton *ToolButton3 = nullptr; // "Despre..."
    QToolButton *ToolButton1 = nullptr; // "Iesire"
    QLabel *DataL = nullptr;            // today's date
    QLabel *Panel1 = nullptr;           // "ESC - Iesire din program" (130 px)
    QLabel *Panel2 = nullptr;           // empty or "Lucru pe Server: ..." (250 px)
    QMenu *RapMenu = nullptr;           // the report menu
    QTimer Timer1;                      // Timer1Timer() kShowTimerMs after the window shows (the start application)
};

} // namespace kvt
