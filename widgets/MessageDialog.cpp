/*
 * A modal, fixed-size message box whose colours, caption and icon follow a kind number and whose
 * buttons follow a bit mask. The constructor builds every part once: a gradient header with icon
 * and title, the centred message text, and a gradient bottom band holding four buttons, each of
 * which closes the box with its own result code. message calls prepare, which recolours and lays
 * out the box for this call, sizes the body to the wrapped text and spaces only the requested
 * buttons evenly. message then centres the box on the primary screen and runs it. The frame's
 * close button and Escape go through reject and yield ResultRENUNT.
 */
#include "widgets/MessageDialog.h"

#include "platform/Interaction.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace kvt {

// A band painted with a vertical gradient.
class GradientBand : public QWidget {
public:
    using QWidget::QWidget;
    void setColors(const QColor &from, const QColor &to) {
        m_from = from;
        m_to = to;
        // update schedules a repaint so the new colours show.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // The gradient is rebuilt from the current height on each paint, so it spans the band at
        // whatever size the band has.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_from);
        g.setColorAt(1, m_to);
        p.fillRect(rect(), g);
    }

private:
    QColor m_from, m_to;
};

namespace {
constexpr int kHeaderHeight = 46;
constexpr int kBottomHeight = 41;
constexpr int kButtonHeight = 25;
constexpr int kTextMargin = 14;

QString withLineBreaks(QString text) {
    // CRLF is replaced first; replacing lone CR first would turn each CRLF into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Unknown kinds fold into 1 (error); for example, 7 becomes 1, so every lookup below hits a case
// and the icon index stays in 0..3.
int normalisedKind(int kind) { return kind == 0 || kind == 2 || kind == 3 ? kind : 1; }
} // namespace

MessageDialog::MessageDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Erori"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);

    m_header = new GradientBand(this);
    m_icon = new QLabel(m_header);
    // The icon is centred vertically: (46 - 32) / 2 = 7.
    m_icon->setGeometry(10, (kHeaderHeight - 32) / 2, 32, 32);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("Titlu"));
    m_title->setGeometry(52, 0, kBandWidth - 60, kHeaderHeight);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    m_title->setFont(titleFont);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Mesaj"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);

    m_bottom = new GradientBand(this);
    struct {
        QPushButton **button;
        const char *name;
        const char *caption;
        int result;
    } buttons[] = {{&BE1, "BE1", "DA", ResultDA},
                   {&BE2, "BE2", "NU", ResultNU},
                   {&BE3, "BE3", "RENUNT", ResultRENUNT},
                   {&BE4, "BE4", "OK", ResultOK}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(b.caption), m_bottom);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        button->resize(kButtonWidth, kButtonHeight);
        const int result = b.result;
        // Each button captures its own result by value, and done ends exec with it.
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        *b.button = button;
    }
}

QString MessageDialog::kindCaption(int kind) {
    switch (normalisedKind(kind)) {
    case 0:
        return QStringLiteral("Atentie !");
    case 2:
        return QStringLiteral("Informatie");
    case 3:
        return QStringLiteral("Confirmare");
    default:
        return QStringLiteral("Eroare");
    }
}

QPair<QColor, QColor> MessageDialog::kindGradient(int kind) {
    switch (normalisedKind(kind)) {
    case 0:
        return {QColor(0xB7, 0xB1, 0x8A), QColor(0x38, 0x36, 0x23)};
    case 2:
        return {QColor(0xE1, 0xDE, 0xFA), QColor(0x00, 0x00, 0xBB)};
    case 3:
        return {QColor(0x81, 0xA2, 0xD3), QColor(0x36, 0x5F, 0x9C)};
    default:
        return {QColor(0xFF, 0xD5, 0xD5), QColor(0xFF, 0x00, 0x00)};
    }
}

QColor MessageDialog::kindFace(int kind) {
    switch (normalisedKind(kind)) {
    case 0:
        return QColor(0x2C, 0x29, 0x1B);
    case 2:
        return QColor(0x00, 0x00, 0xFF);
    case 3:
        return QColor(0x39, 0x66, 0xA8);
    default:
        return QColor(0xFF, 0x00, 0x00);
    }
}

QList<int> MessageDialog::buttonLefts(int visibleCount) {
    QList<int> lefts;
    if (visibleCount <= 0)
        return lefts;
    // The free width is split into visibleCount + 1 equal gaps, and button k starts at k*gap +
    // (k-1)*kButtonWidth. Integer division leaves any spare pixels at the right edge.
    const int gap = (kBandWidth - kButtonWidth * visibleCount) / (visibleCount + 1);
    for (int k = 1; k <= visibleCount; ++k)
        lefts << k * (gap + kButtonWidth) - kButtonWidth;
    return lefts;
}

void MessageDialog::prepare(const QString &title, const QString &text, int kind, int buttons) {
    setWindowTitle(kindCaption(kind));
    const auto [from, to] = kindGradient(kind);
    m_header->setColors(from, to);
    m_bottom->setColors(from, to);

    // Indexed by the normalised kind: 0 warning, 1 critical, 2 information, 3 question.
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
                                                   QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxQuestion};
    m_icon->setPixmap(style()->standardIcon(icons[normalisedKind(kind)]).pixmap(32, 32));
    m_title->setText(title);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(titlePalette);
    m_text->setText(withLineBreaks(text));

    // Body height follows the text.
    const int textWidth = kBandWidth - 2 * kTextMargin;
    // The text area is at least 56 pixels high; otherwise it takes the wrapped label's height at
    // textWidth plus both margins.
    const int textHeight = qMax(56, m_text->heightForWidth(textWidth) + 2 * kTextMargin);
    m_header->setGeometry(0, 0, kBandWidth, kHeaderHeight);
    m_text->setGeometry(kTextMargin, kHeaderHeight, textWidth, textHeight);
    m_bottom->setGeometry(0, kHeaderHeight + textHeight, kBandWidth, kBottomHeight);
    // The fixed size grows with the text, and the user cannot resize the box.
    setFixedSize(kBandWidth, kHeaderHeight + textHeight + kBottomHeight);

    const QColor face = kindFace(kind);
    const QString faceStyle =
        QStringLiteral("QPushButton { background-color: %1; color: white; border: 1px solid %2; border-radius: 3px; "
                       "font-weight: bold; }"
                       "QPushButton:focus { border: 2px solid white; }"
                       "QPushButton:pressed { background-color: %2; }")
            .arg(face.name(), face.darker(160).name());

    // Left-to-right order is DA, NU, RENUNT, OK. The visible buttons take consecutive slots, so OK
    // alone gets the single centred slot.
    QPushButton *ordered[] = {BE1, BE2, BE3, BE4};
    const int bits[] = {ButtonDA, ButtonNU, ButtonRENUNT, ButtonOK};
    int visible = 0;
    for (int i = 0; i < 4; ++i)
        visible += (buttons & bits[i]) ? 1 : 0;
    const QList<int> lefts = buttonLefts(visible);
    int k = 0;
    QPushButton *first = nullptr;
    for (int i = 0; i < 4; ++i) {
        QPushButton *button = ordered[i];
        const bool shown = buttons & bits[i];
        button->setVisible(shown);
        button->setStyleSheet(faceStyle);
        if (shown) {
            // Buttons are centred vertically in the bottom band: (41 - 25) / 2 = 8.
            button->move(lefts[k++], (kBottomHeight - kButtonHeight) / 2);
            if (!first)
                first = button;
        }
    }
    // The first visible button in that order receives the focus.
    if (first)
        first->setFocus();
}

int MessageDialog::message(const QString &title, const QString &text, int kind, int buttons) {
    // Without any known button bit, the box is not shown and ResultRENUNT is returned.
    if ((buttons & (ButtonDA | ButtonNU | ButtonOK | ButtonRENUNT)) == 0)
        return ResultRENUNT;
    prepare(title, text, kind, buttons);
    if (const QScreen *screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the box on the primary screen's available area. With no screen, the box stays
        // wherever Qt places it.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return exec();
}

// Closing from the frame or with Escape gives the same result as the RENUNT button.
void MessageDialog::reject() { done(ResultRENUNT); }

} // namespace kvt
