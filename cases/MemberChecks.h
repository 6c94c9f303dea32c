#pragma once
// The checks of a family member before it is saved in the inquiry being edited.
#include "cases/Members.h"

namespace kvt::cases {

// "&Memoreaza" of the member dialog: the checks in their order, tidying the
// record as they go. The first failing check shows its balloon (or the person
// check's question answered NU) and gives false. idCerere is the case being
// edited, left out of the person check.
bool checkMemberForSave(store::Query &scratch, MemberRecord &r, qlonglong idCerere);

} // namespace kvt::cases
