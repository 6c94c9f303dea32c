// The code box PersonalCodeEdit: its key handling and the services it offers.
#include "widgets/PersonalCodeEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using kvt::cases::PersonalCodeEdit;

// A fresh box is read-only, takes at most 13 characters and counts empty text as valid only once
// AcceptGol is set. setProperty returning true shows that AcceptGol is a declared Qt property, not
// a dynamic one.
TEST(CNPEdit, CreatedReadOnlyWithThirteenCharacters) {
    PersonalCodeEdit e;
    EXPECT_TRUE(e.isReadOnly());
    EXPECT_EQ(e.maxLength(), 13);
    EXPECT_FALSE(e.AcceptGol());
    EXPECT_FALSE(e.GetCorect());
    EXPECT_TRUE(e.setProperty("AcceptGol", true));
    EXPECT_TRUE(e.AcceptGol());
    EXPECT_TRUE(e.GetCorect());
}

// Only digits get in, from the main row and the keypad alike. "1a8-0 0,1.0" keeps just "180010",
// then keypad 1123 follows, the shortcut, symbol and space keys are refused, and "450" completes
// 13 digits. That code reads back as masculin, born 1 January 1980.
TEST(CNPEdit, DigitsOfBothKeyboardsOnly) {
    PersonalCodeEdit e;
    QTest::keyClicks(&e, QStringLiteral("1a8-0 0,1.0"));
    EXPECT_EQ(e.text(), QStringLiteral("180010"));
    for (Qt::Key k : {Qt::Key_1, Qt::Key_1, Qt::Key_2, Qt::Key_3})
        QTest::keyClick(&e, k, Qt::KeypadModifier);
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); // paste is not a way in
    QTest::keyClick(&e, Qt::Key_4, Qt::ControlModifier); // nor a shortcut
    QTest::keyClick(&e, Qt::Key_Exclam, Qt::ShiftModifier);
    QTest::keyClick(&e, Qt::Key_Space);
    QTest::keyClicks(&e, QStringLiteral("450"));
    EXPECT_EQ(e.text(), QStringLiteral("1800101123450"));
    EXPECT_TRUE(e.GetCorect());
    EXPECT_EQ(e.GetNascutLa(), QDate(1980, 1, 1));
    EXPECT_EQ(e.GetSex(), QStringLiteral("masculin"));
}

// The ASSERT makes sure the clipboard really holds "AB12". The empty box afterwards then shows
// that neither Ctrl+V nor Shift+Insert pastes anything, not even the digits "12".
TEST(CNPEdit, PasteAndClipboardCannotBringLetters) {
    PersonalCodeEdit e;
    QApplication::clipboard()->setText(QStringLiteral("AB12"));
    ASSERT_EQ(QApplication::clipboard()->text(), QStringLiteral("AB12"));
    QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(e.text(), QString());
}

// The fourteenth digit is dropped at 13 characters. With the box full, a digit typed at the start
// is dropped too and the caret stays at 0. The leading 2 reads back as feminin, where the leading
// 1 above gave masculin.
TEST(CNPEdit, MaximumLengthIgnoresFurtherDigits) {
    PersonalCodeEdit e;
    QTest::keyClicks(&e, QStringLiteral("28001011234529"));
    EXPECT_EQ(e.text(), QStringLiteral("2800101123452"));
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_7);
    EXPECT_EQ(e.text(), QStringLiteral("2800101123452"));
    EXPECT_EQ(e.cursorPosition(), 0);
    EXPECT_EQ(e.GetSex(), QStringLiteral("feminin"));
}

// A lone "0" is taken over by the next digit: End then 5 gives "5", but a 0 typed after the 5 is
// appended. Typing 0 over the lone zero with the caret at the start still leaves "0", with the
// caret moved after it.
TEST(CNPEdit, LoneZeroIsReplaced) {
    PersonalCodeEdit e;
    e.setText(QStringLiteral("0"));
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClick(&e, Qt::Key_5);
    EXPECT_EQ(e.text(), QStringLiteral("5"));
    QTest::keyClicks(&e, QStringLiteral("0"));
    EXPECT_EQ(e.text(), QStringLiteral("50"));
    e.setText(QStringLiteral("0"));
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_0);
    EXPECT_EQ(e.text(), QStringLiteral("0"));
    EXPECT_EQ(e.cursorPosition(), 1);
}

// Besides the cases noted inline, Delete at the end and Backspace at the start change nothing, and
// both keys remove a whole selection at once.
TEST(CNPEdit, BackspaceAndDelete) {
    PersonalCodeEdit e;
    QTest::keyClicks(&e, QStringLiteral("12345"));
    QTest::keyClick(&e, Qt::Key_Left);
    QTest::keyClick(&e, Qt::Key_Left);
    QTest::keyClick(&e, Qt::Key_Backspace); // removes "3", caret back to 2
    EXPECT_EQ(e.text(), QStringLiteral("1245"));
    EXPECT_EQ(e.cursorPosition(), 2);
    QTest::keyClick(&e, Qt::Key_Delete); // removes "4", caret stays
    EXPECT_EQ(e.text(), QStringLiteral("125"));
    EXPECT_EQ(e.cursorPosition(), 2);
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClick(&e, Qt::Key_Delete);
    EXPECT_EQ(e.text(), QStringLiteral("125"));
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), QStringLiteral("125"));
    QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&e, Qt::Key_Delete); // selection "12"
    EXPECT_EQ(e.text(), QStringLiteral("5"));
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_Backspace);
    EXPECT_EQ(e.text(), QString());
}

// A digit replaces the selection and leaves the caret just after itself with nothing selected.
// "80" at 1..2 becomes "9", so 13 digits turn into 12 and the caret sits at 2.
TEST(CNPEdit, DigitTypedOverASelection) {
    PersonalCodeEdit e;
    e.setText(QStringLiteral("1800101123450"));
    e.setSelection(1, 2); // "80"
    QTest::keyClick(&e, Qt::Key_9);
    EXPECT_EQ(e.text(), QStringLiteral("190101123450"));
    EXPECT_EQ(e.cursorPosition(), 2);
    EXPECT_FALSE(e.hasSelectedText());
    e.selectAll();
    QTest::keyClick(&e, Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(e.text(), QStringLiteral("6"));
}

// textChanged fires once per real change. "1x2" gives two signals because the x is refused,
// Backspace gives a third and the caret move none. The last value sent is "1".
TEST(CNPEdit, EveryChangeIsNotified) {
    PersonalCodeEdit e;
    QSignalSpy spy(&e, &QLineEdit::textChanged);
    QTest::keyClicks(&e, QStringLiteral("1x2"));
    EXPECT_EQ(spy.count(), 2);
    QTest::keyClick(&e, Qt::Key_Backspace);
    QTest::keyClick(&e, Qt::Key_Left);
    EXPECT_EQ(spy.count(), 3);
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("1"));
}
