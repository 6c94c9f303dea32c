#pragma once
// The message dialog MessageDialog: the program's single way of reporting errors,
// warnings, information and questions. A header band with the kind's icon and
// the title, the text, and a bottom band with the buttons of the set.
#include <QColor>
#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace kvt {

class GradientBand;

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kBandWidth = 342;
    static constexpr int kButtonWidth = 73;

    explicit MessageDialog(QWidget *parent = nullptr);

    // Message(title, text, kind, button set) -> 6 "DA", 7 "NU", 1 "OK",
    // 2 "RENUNT" (also Esc and the close box). An empty set shows nothing and gives 2.
    int message(const QString &title, const QString &text, int kind, int buttons);
    // Fills and lays out the dialog without showing it.
    void prepare(const QString &title, const QString &text, int kind, int buttons);

    // Left positions of the visible buttons in the bottom band, in the order
    // "DA", "NU", "RENUNT", "OK".
    static QList<int> buttonLefts(int visibleCount);
    // Caption, header gradient and button face of a kind.
    static QString kindCaption(int kind);
    static QPair<QColor, QColor> kindGradient(int kind);
    static QColor kindFace(int kind);

public slots:
    void reject() override; // Esc and the close box: 2

private:
    GradientBand *m_header = nullptr;
    GradientBand *m_bottom = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;

    QPushButton *BE1 = nullptr; // "DA"
    QPushButton *BE2 = nullptr; // "NU"
    QPushButton *BE3 = nullptr; // "RENUNT"
    QPushButton *BE4 = nullptr; // "OK"
};

} // namespace kvt
