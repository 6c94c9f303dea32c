// The shared screen controls: message dialog layout and results, progress
// window and balloon.
#include "tests/TempHome.h"

#include "platform/AppState.h"
#include "platform/Interaction.h"
#include "settings/Settings.h"
#include "settings/forms/NewPasswordDialog.h"
#include "settings/forms/PasswordPrompt.h"
#include "settings/forms/SettingsWindow.h"
#include "shell/forms/AboutDialog.h"
#include "shell/forms/AppForms.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/ReportMenu.h"
#include "shell/forms/StartupWindow.h"
#include "store/dbf/DbfFile.h"
#include "tests/WidgetLookup.h"
#include "widgets/Balloon.h"
#include "widgets/EnterPressesButton.h"
#include "widgets/MainWindowHooks.h"
#include "widgets/MessageDialog.h"
#include "widgets/ProgressWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace kvt;
using kvt::test::child;
using kvt::test::TempHome;

namespace {

// Runs action once the next modal loop is running.
void whenModal(std::function<void()> action) { QTimer::singleShot(0, qApp, std::move(action)); }

// Sends only a press, synchronously and with no release, which is enough for the dialog to act on
// Escape.
void pressKey(QWidget *target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Gives the shown buttons in BE1..BE4 order. isHidden is tested rather than isVisible because
// these dialogs are never shown, and isVisible is false for every child of an unshown window.
QList<QPushButton *> visibleButtons(MessageDialog &dialog) {
    QList<QPushButton *> shown;
    for (QPushButton *b : {child<QPushButton>(&dialog, "BE1"), child<QPushButton>(&dialog, "BE2"),
                           child<QPushButton>(&dialog, "BE3"), child<QPushButton>(&dialog, "BE4")})
        if (!b->isHidden())
            shown << b;
    return shown;
}

} // namespace

// Each set gives its captions left to right in BE1..BE4 order (DA, NU, RENUNT, OK), every button
// kButtonWidth wide at the listed lefts. For example, OK alone sits at 134, and four buttons sit
// at steps of 83 starting from 10.
TEST(MessageDialog, ButtonsSpreadOverTheBand) {
    MessageDialog dialog;
    const struct {
        int set;
        QStringList captions;
        QList<int> lefts;
    } cases[] = {
        {ButtonOK, {"OK"}, {134}},
        {ButtonDA | ButtonNU, {"DA", "NU"}, {65, 203}},
        {ButtonDA | ButtonNU | ButtonRENUNT, {"DA", "NU", "RENUNT"}, {30, 133, 236}},
        {ButtonDA | ButtonNU | ButtonRENUNT | ButtonOK, {"DA", "NU", "RENUNT", "OK"}, {10, 93, 176, 259}},
    };
    for (const auto &c : cases) {
        dialog.prepare("Titlu", "Text", KindInformatie, c.set);
        const auto shown = visibleButtons(dialog);
        ASSERT_EQ(shown.size(), c.captions.size()) << c.set;
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->text(), c.captions[i]) << c.set;
            EXPECT_EQ(shown[i]->x(), c.lefts[i]) << c.set;
            EXPECT_EQ(shown[i]->width(), MessageDialog::kButtonWidth);
        }
    }
    EXPECT_EQ(dialog.width(), MessageDialog::kBandWidth);
}

// Caption, gradient ends and face colour follow from the kind alone. The 0xFFFFFF mask drops the
// alpha byte of rgb(). The unknown kind 9 gets the same caption and colours as kind 1.
TEST(MessageDialog, CaptionAndColoursFollowTheKind) {
    MessageDialog dialog;
    const struct {
        int kind;
        const char *caption;
        QRgb from, to, face;
    } cases[] = {
        {0, "Atentie !", 0xB7B18A, 0x383623, 0x2C291B},  {1, "Eroare", 0xFFD5D5, 0xFF0000, 0xFF0000},
        {2, "Informatie", 0xE1DEFA, 0x0000BB, 0x0000FF}, {3, "Confirmare", 0x81A2D3, 0x365F9C, 0x3966A8},
        {9, "Eroare", 0xFFD5D5, 0xFF0000, 0xFF0000},
    };
    for (const auto &c : cases) {
        dialog.prepare("T", "X", c.kind, ButtonOK);
        EXPECT_EQ(dialog.windowTitle(), c.caption) << c.kind;
        EXPECT_EQ(MessageDialog::kindGradient(c.kind).first.rgb() & 0xFFFFFF, c.from) << c.kind;
        EXPECT_EQ(MessageDialog::kindGradient(c.kind).second.rgb() & 0xFFFFFF, c.to) << c.kind;
        EXPECT_EQ(MessageDialog::kindFace(c.kind).rgb() & 0xFFFFFF, c.face) << c.kind;
    }
}

// A lone carriage return and a CR LF pair each become a single newline in the label named Mesaj.
TEST(MessageDialog, CarriageReturnBreaksTheLine) {
    MessageDialog dialog;
    dialog.prepare("T", "unu\rdoi\r\ntrei", KindEroare, ButtonOK);
    auto *text = dialog.findChild<QLabel *>("Mesaj");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "unu\ndoi\ntrei");
}

// With an empty button set, message returns ResultRENUNT at once. The filter counts Show events to
// prove the dialog never appeared, not merely that it ended up hidden.
TEST(MessageDialog, EmptySetShowsNothingAndGivesTwo) {
    MessageDialog dialog;
    struct ShowCounter : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override {
            shows += e->type() == QEvent::Show;
            return false;
        }
    } counter;
    dialog.installEventFilter(&counter);
    EXPECT_EQ(dialog.message("T", "X", KindConfirmare, 0), ResultRENUNT);
    EXPECT_EQ(counter.shows, 0);
    EXPECT_FALSE(dialog.isVisible());
}

// Escape and closing the window both give ResultRENUNT, while BE1, BE2, BE3 and BE4 give DA, NU,
// RENUNT and OK. Each whenModal action runs only inside the modal loop of the message call that
// follows it.
TEST(MessageDialog, Results) {
    MessageDialog dialog;
    whenModal([&] { pressKey(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultRENUNT);
    whenModal([&] { dialog.close(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultRENUNT);
    whenModal([&] { child<QPushButton>(&dialog, "BE1")->click(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultDA);
    whenModal([&] { child<QPushButton>(&dialog, "BE2")->click(); });
    EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), ResultNU);
    whenModal([&] { child<QPushButton>(&dialog, "BE4")->click(); });
    EXPECT_EQ(dialog.message("Info", "Gata", KindInformatie, ButtonOK), ResultOK);
    whenModal([&] { child<QPushButton>(&dialog, "BE3")->click(); });
    EXPECT_EQ(dialog.message("Info", "Gata", KindInformatie, ButtonRENUNT), ResultRENUNT);
}

// setProgress sets both the label text and the bar's maximum in one call.
TEST(ProgressWindow, SetProgressGivesCaptionAndLength) {
    ProgressWindow contor;
    contor.setProgress("Salvez datele...", 40);
    EXPECT_EQ(child<QLabel>(&contor, "Descr")->text(), "Salvez datele...");
    EXPECT_EQ(child<QProgressBar>(&contor, "Bar")->maximum(), 40);
}

// With the maximum at 3, five steps leave the bar at 3, not 5.
TEST(ProgressWindow, StepStopsAtTheMaximum) {
    ProgressWindow contor;
    child<QProgressBar>(&contor, "Bar")->setMaximum(3);
    contor.showProgress();
    EXPECT_TRUE(contor.isVisible());
    for (int i = 0; i < 5; ++i)
        contor.step();
    EXPECT_EQ(child<QProgressBar>(&contor, "Bar")->value(), 3);
    contor.showProgress(); // shown again: back to 0
    EXPECT_EQ(child<QProgressBar>(&contor, "Bar")->value(), 0);
    contor.hideProgress();
    EXPECT_FALSE(contor.isVisible());
    contor.hideProgress(); // hidden already: nothing happens
}

// While shown, the progress window disables the window that was active; on hide it enables that
// window again and forgets it. Platforms that report no active window skip the test.
TEST(ProgressWindow, RemembersAndGivesBackTheActiveWindow) {
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    ProgressWindow contor;
    contor.showProgress();
    if (contor.rememberedWindow() != &window)
        GTEST_SKIP() << "the platform gives no active window";
    EXPECT_FALSE(window.isEnabled());
    contor.hideProgress();
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(contor.rememberedWindow(), nullptr);
}

// findControl finds the edit named V2 inside a shown window and gives nullptr for an unknown name.
// showAt keeps both the text and the control the balloon points at.
TEST(BalloonMessage, PointsAtTheNamedControl) {
    QWidget window;
    auto *edit = new QLineEdit(&window);
    edit->setObjectName("V2");
    window.show();
    Balloon balloon;
    QWidget *control = Balloon::findControl("V2");
    EXPECT_EQ(control, edit);
    balloon.showAt(control, "Valoare incorecta!");
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_EQ(balloon.text(), "Valoare incorecta!");
    EXPECT_EQ(balloon.control(), edit);
    EXPECT_EQ(Balloon::findControl("Nimic"), nullptr);
}

// Enter and the keypad's Enter press the focused button, as Space does.
TEST(MessageDialog, EnterPressesTheFocusedButton) {
    // Enter handling is installed on the whole application, so it must happen before the dialog
    // runs its loop.
    installEnterPressesFocusedButton(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    MessageDialog dialog;
    const struct {
        const char *button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    } cases[] = {
        {"BE1", Qt::Key_Return, Qt::NoModifier, ResultDA},
        {"BE2", Qt::Key_Return, Qt::NoModifier, ResultNU},
        {"BE2", Qt::Key_Enter, Qt::KeypadModifier, ResultNU},
        {"BE1", Qt::Key_Enter, Qt::KeypadModifier, ResultDA},
    };
    for (const auto &c : cases) {
        // The timer's close would yield ResultRENUNT, which matches none of the expected results.
        // A dead Enter key therefore fails the check instead of hanging the test.
        QTimer::singleShot(3000, &dialog, [&] { dialog.close(); }); // no hang when Enter does nothing
        // The button is focused and the key sent only once message has started its loop, so they
        // reach the dialog while it is showing. Capturing c by reference holds because the action
        // runs before the loop moves on.
        whenModal([&] {
            auto *button = dialog.findChild<QPushButton *>(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            button->setFocus();
            QTest::keyClick(button, c.key, c.modifiers);
        });
        EXPECT_EQ(dialog.message("Intrebare", "Continuam?", KindConfirmare, ButtonDA | ButtonNU), c.result)
            << c.button << " " << c.key;
    }
}

// A balloon goes when its field is edited, at the next click anywhere (which
// still reaches the button under it), and with its window; it never takes a
// click for itself.
TEST(BalloonMessage, GoesAtAnEditAClickOrWithItsWindow) {
    QWidget window;
    window.resize(300, 200);
    auto *edit = new QLineEdit(&window);
    edit->setObjectName("V2");
    auto *button = new QPushButton("Memoreaza", &window);
    button->move(0, 60);
    QSignalSpy clicks(button, &QPushButton::clicked);
    window.show();
    Balloon balloon;
    // Being transparent for mouse events, the balloon lets a click over it reach whatever lies
    // beneath.
    EXPECT_TRUE(balloon.testAttribute(Qt::WA_TransparentForMouseEvents));

    balloon.showAt(edit, "Valoare incorecta!");
    ASSERT_TRUE(balloon.isVisible());
    // A key typed into the field is the edit that removes the balloon.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_FALSE(balloon.isVisible()) << "an edit of the field";

    balloon.showAt(edit, "Valoare incorecta!");
    // The spy on the button shows that closing the balloon does not swallow the click.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(balloon.isVisible()) << "a click anywhere";
    EXPECT_EQ(clicks.count(), 1) << "the click reached the button";

    balloon.showAt(edit, "Valoare incorecta!");
    // Hiding the owning window hides the balloon with it, even though the balloon is a separate
    // widget.
    window.hide();
    EXPECT_FALSE(balloon.isVisible()) << "its window closed";
}
