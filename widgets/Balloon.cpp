/*
 * A tooltip-style window that reports a problem next to a control: an error icon, a fixed bold
 * title and word-wrapped plain text laid out in a grid. showAt sets the text and size, places the
 * balloon just under its anchor and inside the screen, and shapes the window with a mask built
 * from outline(). It then starts the single-shot timer and installs event filters on the control,
 * on its window and on the whole application. Every way of hiding it, whether by timer, filter or
 * direct call, passes through hideEvent, which stops the timer and removes those filters.
 * outline() drives both the mask and paintEvent, so the cut-out and the painted shape stay
 * identical.
 */
#include "widgets/Balloon.h"

#include <QApplication>
#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace kvt {
namespace {
constexpr int kPointerHeight = 12;
constexpr int kRadius = 8;
const QColor kBackground(0xFF, 0xFF, 0xE1);
const QColor kBorder(0x76, 0x76, 0x76);
} // namespace

Balloon::Balloon(QWidget *parent)
    : QWidget(parent,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput) {
    setObjectName(QStringLiteral("Balloon"));
    // The balloon never takes focus, so the field it points at keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a click meant for the window under it reaches that window

    m_icon = new QLabel(this);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16));
    m_title = new QLabel(QStringLiteral("Problema !"), this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // Long texts wrap at 320 pixels instead of widening the balloon.
    m_text->setMaximumWidth(320);
    for (QLabel *label : {m_title, m_text}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(p);
    }

    auto *grid = new QGridLayout(this);
    // The top margin includes the pointer height, so the labels sit below the strip where the
    // pointer is drawn.
    grid->setContentsMargins(12, kPointerHeight + 8, 12, 10);
    grid->setHorizontalSpacing(6);
    grid->addWidget(m_icon, 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_text, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    m_timer.setSingleShot(true);
    // Hiding on timeout goes through hideEvent, which undoes showAt's filters.
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
}

QString Balloon::text() const { return m_text->text(); }

QWidget *Balloon::findControl(const QString &objectName) {
    // An empty name would match the first child of any name.
    if (objectName.isEmpty())
        return nullptr;
    // Windows are searched in order: the modal dialog, the active window, then the other visible
    // top-level windows, each once. Children found but not visible are passed over.
    QList<QWidget *> windows;
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w)
            windows << w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w))
            windows << w;
    for (QWidget *window : windows) {
        if (window->objectName() == objectName)
            return window;
        if (QWidget *found = window->findChild<QWidget *>(objectName))
            if (found->isVisible())
                return found;
    }
    return nullptr;
}

void Balloon::showAt(QWidget *control, const QString &text) {
    // A balloon shown again while still visible never passes through hideEvent, so the old
    // targets' filters are removed here.
    if (m_control)
        m_control->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    m_control = control;
    m_window = control ? control->window() : QApplication::activeWindow();
    m_text->setText(text);
    adjustSize();
    // At least 180 pixels wide, whatever the text.
    resize(qMax(width(), 180), height());

    QPoint anchor;
    const QWidget *window = control ? nullptr : QApplication::activeWindow();
    m_pointer = control != nullptr;
    // For a 300×22 control, the anchor is 24 pixels in from its left edge and 20 down from its
    // top.
    if (control)
        anchor = control->mapToGlobal(QPoint(qMin(control->width() / 2, 24), control->height() - 2));
    else if (window)
        anchor = window->mapToGlobal(window->rect().center());
    else if (const QScreen *screen = QApplication::primaryScreen())
        anchor = screen->availableGeometry().center();

    // The balloon starts 20 pixels left of the anchor and is then kept inside the screen's
    // available area.
    QPoint topLeft(anchor.x() - 20, anchor.y());
    if (const QScreen *screen =
            QApplication::screenAt(anchor) ? QApplication::screenAt(anchor) : QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(qBound(area.left(), topLeft.x(), area.right() - width()));
        topLeft.setY(qBound(area.top(), topLeft.y(), area.bottom() - height()));
    }
    // The tip stays on the straight part of the top edge. With width 200 and the anchor 20 pixels
    // in, it is 20; if clamping pushed the balloon right so the anchor is only 5 in, the tip
    // becomes 14.
    m_tipX = qBound(kRadius + 6, anchor.x() - topLeft.x(), width() - kRadius - 16);
    move(topLeft);
    // Without a compositor the window is cut to the balloon's outline.
    QBitmap shape(size());
    // color0 pixels are cut away, and the color1 outline drawn next is kept.
    shape.fill(Qt::color0);
    {
        QPainter painter(&shape);
        painter.setPen(QPen(Qt::color1, 1));
        painter.setBrush(Qt::color1);
        painter.drawPath(outline());
    }
    setMask(shape);
    show();
    raise();
    update();
    m_timer.start(kShowMs);
    // Gone with its window, at an edit of its field, at the next click anywhere.
    if (m_control)
        m_control->installEventFilter(this);
    if (m_window)
        m_window->installEventFilter(this);
    // The application-wide filter sees every click, wherever it lands.
    qApp->installEventFilter(this);
}

void Balloon::hideEvent(QHideEvent *event) {
    m_timer.stop();
    qApp->removeEventFilter(this);
    if (m_control)
        m_control->removeEventFilter(this);
    if (m_window)
        m_window->removeEventFilter(this);
    QWidget::hideEvent(event);
}

// Returning false lets every event reach its target, including the click that hid the balloon.
bool Balloon::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        hide(); // and the click goes on to where it was meant
        break;
    case QEvent::KeyPress:
    case QEvent::InputMethod:
        if (watched == m_control)
            hide(); // the field is being edited
        break;
    case QEvent::Hide:
    case QEvent::Close:
        if (watched == m_window)
            hide();
        break;
    default:
        break;
    }
    return false;
}

QPainterPath Balloon::outline() const {
    // The half-pixel offsets put the 1-pixel border on whole pixels. The pointer is a triangle
    // from its tip on the top edge down to a 12-pixel base just inside the body.
    const QRectF body(0.5, kPointerHeight + 0.5, width() - 1.0, height() - kPointerHeight - 1.0);
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius);
    if (m_pointer) {
        QPainterPath pointer;
        pointer.moveTo(m_tipX, 0.5);
        pointer.lineTo(m_tipX + 4, kPointerHeight + 1.5);
        pointer.lineTo(m_tipX + 16, kPointerHeight + 1.5);
        pointer.closeSubpath();
        path = path.united(pointer);
    }
    return path;
}

void Balloon::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    p.setPen(QPen(kBorder, 1));
    p.setBrush(kBackground);
    p.drawPath(path);
}

} // namespace kvt
