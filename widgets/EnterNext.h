#pragma once
// Enter in a text, list or date field of a dialog moves the focus to the next
// field (buttons keep Enter for themselves). Covers line edits, combo boxes
// (their inner line edit included), date and spin boxes, check and radio boxes.
class QWidget;

namespace kvt::cases {

void enterMovesToNextField(QWidget *form);

} // namespace kvt::cases
