#pragma once
// The columns of the case screen's four grids: title, field, band, width.
#include "cases/forms/QueryModel.h"

namespace kvt::cases {

QList<GridColumn> applicationColumns(); // Cx
QList<GridColumn> inquiryColumns();     // Ax
QList<GridColumn> decisionColumns();    // Dx, with the computed CUANTUMC
QList<GridColumn> memberColumns();      // Fx

} // namespace kvt::cases
