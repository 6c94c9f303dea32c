// The tests' way to a form's private controls (tests/WidgetLookup.h): the one
// control of that name and type in the form's window, its drop-down menus
// included, dialogs parented to it left out; a missing or doubled name fails
// the test with the name.
#include "tests/WidgetLookup.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kvt::test {
namespace {

QLineEdit *namedEdit(QWidget *parent, const char *name) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

TEST(WidgetLookup, FindsTheOneControlOfItsWindow) {
    QDialog form;
    form.setObjectName("Form");
    auto *panel = new QWidget(&form);
    QLineEdit *own = namedEdit(panel, "CereNrE");
    auto *inner = new QDialog(&form); // a dialog of its own, parented to the form
    namedEdit(inner, "CereNrE");
    auto *button = new QPushButton(&form);
    button->setObjectName("ListCereB");
    auto *menu = new QMenu(button);
    QAction *item = menu->addAction("Model complet - Anexa 1");
    item->setObjectName("ListCereAnexa1");

    EXPECT_EQ(child<QLineEdit>(&form, "CereNrE"), own);
    EXPECT_EQ(child<QAction>(&form, "ListCereAnexa1"), item);
    EXPECT_EQ(child<QWidget>(&form, "ListCereB"), button);
}

TEST(WidgetLookup, AMissingOrDoubledNameFailsWithTheName) {
    QDialog form;
    form.setObjectName("Form");
    namedEdit(&form, "NumeE");
    namedEdit(&form, "TelE");
    namedEdit(&form, "TelE");
    const struct {
        const char *name, *message;
    } cases[] = {
        {"CNPE", "no control CNPE of type QLineEdit in Form"},
        {"TelE", "more than one control TelE of type QLineEdit in Form"},
    };
    for (const auto &c : cases) {
        EXPECT_NONFATAL_FAILURE(EXPECT_THROW(child<QLineEdit>(&form, c.name), std::runtime_error), c.message);
    }
    // The type counts too: a line edit is no button.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(child<QPushButton>(&form, "NumeE"), std::runtime_error),
                            "no control NumeE of type QPushButton");
}

} // namespace
} // namespace kvt::test
