#pragma once
// The balloon message: a hint balloon with the error icon, titled
// "Problema !", pointing at a control and gone by itself after 5000 ms.
// Field-level problems are shown this way. It also goes when its window
// closes or hides, when the field it points at is edited, and at the next
// click anywhere; clicks pass through it to the window under it.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPainterPath;

namespace kvt {

class Balloon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 5000;

    explicit Balloon(QWidget *parent = nullptr);

    // Shows the balloon at the control (at the active window's centre when
    // there is no such control).
    void showAt(QWidget *control, const QString &text);
    // Looks the control up by object name in the active window (the modal
    // dialog first), then in every visible window.
    static QWidget *findControl(const QString &objectName);

    QString text() const;
    QWidget *control() const { return m_control; }

protected:
    QPainterPath outline() const;
    void paintEvent(QPaintEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QTimer m_timer;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_window; // the window of the control: the balloon goes with it
    int m_tipX = 20;            // where the pointer meets the balloon's top edge
    bool m_pointer = true;
};

} // namespace kvt
