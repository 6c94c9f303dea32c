#pragma once
// The progress window ProgressWindow: borderless, on top, centred, with the caption
// label Descr and the bar Bar. While it shows, the window that was active is
// disabled and shows the hourglass.
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace kvt {

class ProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    // The caption and the bar's maximum of the work about to start.
    void setProgress(const QString &caption, int maximum);
    // Bar to 0; when hidden, remembers and disables the active window and shows.
    void showProgress();
    // Advances the bar by 1 while it is below its maximum.
    void step();
    // Hides, gives the remembered window back its state and focus, forgets it.
    void hideProgress();

    QWidget *rememberedWindow() const { return m_remembered; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPointer<QWidget> m_remembered;

    QLabel *Descr = nullptr;
    QProgressBar *Bar = nullptr;
};

} // namespace kvt
