/*
 * Draws its text twice, centred: first in the shadow colour shifted kOffset pixels right and down,
 * then in the text colour on top.
 */
#include "widgets/ShadowLabel.h"

#include <QPainter>

namespace kvt {
namespace {
constexpr int kOffset = 2;
}

ShadowLabel::ShadowLabel(QWidget *parent) : QWidget(parent) {
    QFont f = font();
    f.setBold(true);
    // The font is bold and 1.9 times the inherited point size.
    f.setPointSizeF(f.pointSizeF() * 1.9);
    setFont(f);
}

void ShadowLabel::setText(const QString &text) {
    m_text = text;
    updateGeometry();
    update();
}

void ShadowLabel::setColors(const QColor &text, const QColor &shadow) {
    m_color = text;
    m_shadow = shadow;
    update();
}

QSize ShadowLabel::sizeHint() const {
    const QFontMetrics m(font());
    // Leaves room for the shadow's shift plus a small margin: text 100 pixels wide gives a width
    // of 106.
    return QSize(m.horizontalAdvance(m_text) + kOffset + 4, m.height() + kOffset + 2);
}

void ShadowLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    // The rectangle is shrunk by kOffset, so the shifted shadow copy still fits inside the widget.
    const QRect r = rect().adjusted(0, 0, -kOffset, -kOffset);
    p.setPen(m_shadow);
    p.drawText(r.translated(kOffset, kOffset), Qt::AlignCenter, m_text);
    p.setPen(m_color);
    p.drawText(r, Qt::AlignCenter, m_text);
}

} // namespace kvt
