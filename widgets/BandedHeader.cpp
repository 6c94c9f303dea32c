/*
 * A horizontal header that can group adjacent columns under a shared band title. paintSection
 * draws each column title, moved below a band-height strip when the column has a band. paintEvent
 * then lets the base class paint the sections and draws one cell on top for each run of
 * neighbouring columns with the same band name. sizeHint adds the band row only when some band
 * name is non-empty, and setBands relayouts and repaints after a change.
 */
#include "widgets/BandedHeader.h"

#include <QPainter>

#include <algorithm>

namespace kvt::cases {

BandedHeader::BandedHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void BandedHeader::setBands(const QStringList &bands) {
    m_bands = bands;
    updateGeometry();
    viewport()->update();
}

// One text line plus 4 pixels.
int BandedHeader::bandHeight() const { return fontMetrics().height() + 4; }

QSize BandedHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    const bool banded = std::any_of(m_bands.begin(), m_bands.end(), [](const QString &b) { return !b.isEmpty(); });
    // Two text lines plus 8, plus the band row when any band is set. With a 15-pixel font this
    // gives 38, or 57 with bands.
    size.setHeight(2 * fontMetrics().height() + 8 + (banded ? bandHeight() : 0));
    return size;
}

void BandedHeader::paintCell(QPainter *painter, const QRect &rect, const QString &text) const {
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().color(QPalette::Light));
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->drawLine(rect.topLeft(), rect.bottomLeft());
    painter->setPen(palette().color(QPalette::Dark));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(2, 1, -2, -1), Qt::AlignCenter | Qt::TextWordWrap, text);
    painter->restore();
}

void BandedHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    // Without a model the section is drawn with an empty title.
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    if (band(logicalIndex).isEmpty()) {
        paintCell(painter, rect, title);
        return;
    }
    QRect lower = rect;
    // The top band-height strip is left for paintEvent to fill with the band cell.
    lower.setTop(rect.top() + bandHeight());
    paintCell(painter, lower, title);
}

void BandedHeader::paintEvent(QPaintEvent *event) {
    QHeaderView::paintEvent(event);
    // The band titles over the upper half of their columns.
    QPainter painter(viewport());
    const int half = bandHeight();
    const int n = count();
    // Walks the sections in visual order, so a band spans columns as they are shown after any
    // reordering.
    for (int visual = 0; visual < n;) {
        const int logical = logicalIndex(visual);
        const QString name = band(logical);
        // A hidden section starts no band, and a following visible one with the same name starts
        // it instead.
        if (name.isEmpty() || isSectionHidden(logical)) {
            ++visual;
            continue;
        }
        int left = sectionViewportPosition(logical);
        int right = left + sectionSize(logical);
        int next = visual + 1;
        // Hidden columns inside a run extend the scan but not the right edge.
        for (; next < n && band(logicalIndex(next)) == name; ++next) {
            const int l = logicalIndex(next);
            if (!isSectionHidden(l))
                right = sectionViewportPosition(l) + sectionSize(l);
        }
        // The cell spans the band; its title is centred over the part in view.
        const QRect cell(left, 0, right - left, half);
        paintCell(&painter, cell, QString());
        // Clipped to the viewport, so a band partly scrolled away keeps its title centred over the
        // visible part.
        const QRect shown = cell.intersected(viewport()->rect());
        if (!shown.isEmpty()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(shown.adjusted(2, 1, -2, -1), Qt::AlignCenter, name);
        }
        visual = next;
    }
}

} // namespace kvt::cases
