#pragma once
// The column titles of a case-screen grid: a band title spans the columns
// grouped under it (one line) above their own titles (two lines); a column
// outside any band has its title over the whole height. Titles wrap.
#include <QHeaderView>
#include <QStringList>

namespace kvt::cases {

class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget *parent = nullptr);

    // The band of each column, in column order ("" for none).
    void setBands(const QStringList &bands);
    const QStringList &bands() const { return m_bands; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int bandHeight() const;
    QString band(int logicalIndex) const { return m_bands.value(logicalIndex); }
    void paintCell(QPainter *painter, const QRect &rect, const QString &text) const;
    QStringList m_bands;
};

} // namespace kvt::cases
