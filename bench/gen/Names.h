#pragma once
// Romanian names, places and the office's texts the generator draws from.
#include "Random.h"

#include <QString>

namespace kvt::gen {

QString surname(Random &r);
QString givenName(Random &r, bool male);

struct Place {
    const char *locality;
    const char *postOffice;
    const char *postalCode;
    bool town; // blocks of flats in towns, houses in villages
};
const Place &place(Random &r);
QString street(Random &r);
QString school(Random &r, const Place &p, bool kindergarten);
QString cardIssuer(const Place &p);
QString socialWorker(Random &r);
QString mayor(int year);

// Lists of the dialogs, in list order (codes are positions from 1).
extern const char *const kRelationships[5];
extern const char *const kOccupations[11];
extern const char *const kDecisionTypes[8];
extern const char *const kMonths[12];

} // namespace kvt::gen
