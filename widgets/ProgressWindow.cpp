/*
 * Shows a small frameless, always-on-top tool window with a bold centred caption and a bar that
 * counts from 0. setProgress is meant to come before showProgress, which disables the active
 * window and gives it the wait cursor. step then advances the bar by one at a time, and
 * hideProgress hides the window and undoes what showProgress did to the remembered window.
 */
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kvt {

ProgressWindow::ProgressWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Contor"));
    setCursor(Qt::WaitCursor);
    setFixedSize(360, 78);
    setAutoFillBackground(true);

    Descr = new QLabel(this);
    Descr->setObjectName(QStringLiteral("Descr"));
    Descr->setAlignment(Qt::AlignCenter);
    QFont bold = Descr->font();
    bold.setBold(true);
    Descr->setFont(bold);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->setRange(0, 100);
    Bar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->addWidget(Descr);
    layout->addWidget(Bar);
}

void ProgressWindow::setProgress(const QString &caption, int maximum) {
    Descr->setText(caption);
    Bar->setMaximum(maximum);
}

void ProgressWindow::showProgress() {
    Bar->setValue(0);
    // A second showProgress while visible only resets the bar and keeps the window remembered the
    // first time.
    if (isVisible())
        return;
    m_remembered = QApplication::activeWindow();
    // This window itself is never remembered, so hiding never re-enables or refocuses the progress
    // window.
    if (m_remembered == this)
        m_remembered = nullptr;
    if (m_remembered) {
        m_remembered->setEnabled(false);
        m_remembered->setCursor(Qt::WaitCursor);
    }
    // Centred on the available area of the primary screen: for example, a centre of (960,520)
    // minus (180,39) puts the top-left corner at (780,481).
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void ProgressWindow::step() {
    if (Bar->value() < Bar->maximum())
        Bar->setValue(Bar->value() + 1);
}

void ProgressWindow::hideProgress() {
    if (!isVisible())
        return;
    hide();
    if (m_remembered) {
        m_remembered->setEnabled(true);
        m_remembered->unsetCursor();
        // m_remembered is a QPointer, so it is null if that window was destroyed meanwhile; focus
        // goes back only if it is still visible.
        if (m_remembered->isVisible()) {
            m_remembered->activateWindow();
            m_remembered->setFocus();
        }
    }
    m_remembered = nullptr;
}

void ProgressWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Dark));
    // The -1 adjustment keeps the right and bottom border lines inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kvt
