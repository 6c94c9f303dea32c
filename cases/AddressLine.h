#pragma once
// The postal address of an application as one line: "loc.X str. Y nr.Z ..."
// Decision documents and the voucher and aid-package lists print it.
#include <QString>

namespace kvt::store {
class Query;
}

namespace kvt::cases {

struct AddressFields {
    QString localit, strada, strnr, bloc, scara, etaj, apt;
};

// For each of LOCALIT, STRADA, STRNR, BLOC, SCARA, ETAJ, APT whose trimmed value
// is not empty: the prefix ("loc.", "str. ", "nr.", "bl.", "sc.", "et.", "ap."),
// the value trimmed with its runs of spaces reduced to one, and one space. The
// line therefore ends with a space; no part gives an empty text.
QString addressLine(const AddressFields &address);
// The same from the current row of an open result that has those fields; an
// empty (or closed) result gives an empty text.
QString addressLine(const store::Query &row);

} // namespace kvt::cases
