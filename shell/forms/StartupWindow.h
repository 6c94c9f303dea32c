#pragma once
// The start-up window StartupWindow "KVT - Initializare": shows the version, a status
// line and a progress bar while the start-up sequence runs (one second after
// it first shows), then hides and shows the main window.
#include "shell/StartupSequence.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kvt {

class ShadowLabel;

class StartupWindow : public QWidget, public shell::StartupView {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 1000;

    explicit StartupWindow(QWidget *parent = nullptr);

    // StartupView
    void setStatus(const QString &text) override;
    void advance(int by) override;
    void showVersion(const QString &version) override;
    void processEvents() override;

    // True once the main window has been shown.
    bool finished() const { return m_finished; }

public slots:
    // The start-up sequence (runs once).
    void Timer1Timer();

signals:
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    bool m_started = false;
    bool m_finished = false;

    ShadowLabel *Titlu = nullptr; // the version string, with its shadow
    QLabel *Descriere = nullptr;  // "Evidenta alocatiilor de sustinere a familiei 2023"
    QLabel *Stare = nullptr;      // status line
    QProgressBar *ProgressBar1 = nullptr;
    QTimer Timer1; // the start-up sequence, kStartDelayMs after the window first shows
};

} // namespace kvt
