#pragma once
// A title label drawn twice: a dark copy slightly offset behind the text, as
// a shadow (the version string of the start-up and About windows).
#include <QColor>
#include <QWidget>

namespace kvt {

class ShadowLabel : public QWidget {
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColors(const QColor &text, const QColor &shadow);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    QColor m_color = QColor(0x1A, 0x3C, 0x8C);
    QColor m_shadow = QColor(0x9A, 0x9A, 0x9A);
};

} // namespace kvt
