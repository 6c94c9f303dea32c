/*
 * Holds the fixed name, place, street, worker and mayor lists as UTF-8 text, and the draw helpers
 * the generator calls. Each helper that takes a Random consumes exactly one draw through pick or
 * between, converting the chosen text with utf8(). The exported lists are ordered so that codes
 * counted from 1 index them.
 */
#include "Names.h"

namespace kvt::gen {
namespace {

// UTF-8 literals; utf8() converts each one when it is picked.
const char *const kSurnames[] = {
    "POPESCU",  "IONESCU",  "POPA",     "RADU",       "DUMITRU", "STAN",    "STOICA",   "GHEORGHE", "MATEI",
    "CIOBANU",  "ROTARU",   "MUNTEANU", "CONSTANTIN", "DINU",    "NEAGU",   "LUNGU",    "MARIN",    "TUDOR",
    "BĂLAN",    "ŞTEFAN",   "ŢURCANU",  "NIŢĂ",       "BĂDESCU", "CRĂCIUN", "DRĂGHICI", "FLOREA",   "MIHAI",
    "SANDU",    "COSTACHE", "ENACHE",   "NĂSTASE",    "PĂUN",    "ŞERBAN",  "VLAD",     "ZAHARIA",  "MOLDOVAN",
    "OPREA",    "PÂRVU",    "DOBRE",    "BARBU",      "ANGHEL",  "ILIE",    "VOICU",    "ŢENE",     "MITRAN",
    "IORDACHE", "PETRESCU", "CĂLIN",    "ŞTEFĂNESCU", "ISTRATE",
};
const char *const kMale[] = {
    "ION",    "GHEORGHE", "VASILE", "CONSTANTIN", "MIHAI",  "ANDREI",  "ALEXANDRU", "ŞTEFAN", "IONUŢ",
    "COSTEL", "MARIAN",   "FLORIN", "CĂTĂLIN",    "DANIEL", "GABRIEL", "NICOLAE",   "RĂZVAN", "BOGDAN",
    "COSMIN", "DUMITRU",  "PETRU",  "TUDOR",      "LUCIAN", "SORIN",   "VIOREL",
};
const char *const kFemale[] = {
    "MARIA",    "ELENA",   "IOANA",    "ANA",    "MIHAELA",  "ANDREEA",  "CRISTINA", "GEORGIANA", "FLORENTINA",
    "ALINA",    "DANIELA", "NICOLETA", "RALUCA", "ŞTEFANIA", "LUMINIŢA", "ROXANA",   "CORINA",    "ADRIANA",
    "GABRIELA", "IULIANA", "MĂDĂLINA", "LAURA",  "SIMONA",   "MIRELA",   "OANA",
};
// Each place gives locality, post office, postal code and the town flag, which decides blocks of
// flats and the card issuer.
const Place kPlaces[] = {
    {"SLOBOZIA", "SLOBOZIA 1", "920001", true},      {"SLOBOZIA", "SLOBOZIA 2", "920034", true},
    {"ŢĂNDĂREI", "ŢĂNDĂREI", "925200", true},        {"FETEŞTI", "FETEŞTI 1", "925100", true},
    {"URZICENI", "URZICENI", "925300", true},        {"AMARA", "AMARA", "927035", true},
    {"FIERBINŢI-TÂRG", "FIERBINŢI", "927115", true}, {"COSÂMBEŞTI", "COSÂMBEŞTI", "927095", false},
    {"GRIVIŢA", "GRIVIŢA", "927130", false},         {"MIHAIL KOGĂLNICEANU", "KOGĂLNICEANU", "927180", false},
    {"SĂVENI", "SĂVENI", "927235", false},           {"GHEORGHE LAZĂR", "G. LAZĂR", "927125", false},
    {"BORDUŞANI", "BORDUŞANI", "927050", false},     {"MOVILA", "MOVILA", "927185", false},
    {"ALBEŞTI", "ALBEŞTI", "927010", false},         {"CIOCHINA", "CIOCHINA", "927075", false},
};
const char *const kStreets[] = {
    "LIBERTĂŢII",    "MIHAI VITEAZUL", "UNIRII",        "ŞTEFAN CEL MARE", "REPUBLICII",
    "GĂRII",         "FLORILOR",       "TRANDAFIRILOR", "PĂCII",           "TUDOR VLADIMIRESCU",
    "MATEI BASARAB", "CUZA VODĂ",      "VICTORIEI",     "LALELELOR",       "ŞCOLII",
    "PRIMĂVERII",    "ZORILOR",        "BUCUREŞTI",     "CÂMPULUI",        "SPERANŢEI",
};
const char *const kWorkers[] = {"POPESCU MARIANA", "DRĂGHICI ELENA", "ŢENE CONSTANTIN", "IORDACHE IULIANA"};
const char *const kMayors[] = {"NEAGU ŞTEFAN", "CRĂCIUN GHEORGHE", "PĂUN MIHAI"};

QString utf8(const char *s) { return QString::fromUtf8(s); }

} // namespace

// Indexed by relation code minus one; the generator uses codes 1, 2 and 4.
const char *const kRelationships[5] = {"titularul", "sot / sotie", "concubin",
                                       "copil (inclusiv adoptie, plasament, tutela, curatela)", "alta persoana majora"};
// Indexed by occupation code minus one, codes 1 to 11.
const char *const kOccupations[11] = {"salariat",
                                      "persoana autorizata sa desfasoare activitati independente",
                                      "somer (care primeste indemnizatie de somaj)",
                                      "lucrator ocazional",
                                      "lucrator agricol",
                                      "pensionar",
                                      "fara loc de munca",
                                      "casnic",
                                      "elev, student",
                                      "copil de varsta scolara care nu urmeaza o forma de invatamant",
                                      "copil de varsta prescolara"};
// Indexed directly by the decision type 0 to 7 used in Generator::decisions.
const char *const kDecisionTypes[8] = {"stabilirea alocatiei",  "suspendarea alocatiei", "modificarea alocatiei",
                                       "respingerea alocatiei", "incetarea alocatiei",   "reluarea alocatiei",
                                       "mentinerea alocatiei",  "reevaluarea alocatiei"};
// Indexed by month minus one.
const char *const kMonths[12] = {"ianuarie", "februarie", "martie",     "aprilie",   "mai",       "iunie",
                                 "iulie",    "august",    "septembrie", "octombrie", "noiembrie", "decembrie"};

QString surname(Random &r) { return utf8(r.pick(kSurnames)); }
QString givenName(Random &r, bool male) { return utf8(male ? r.pick(kMale) : r.pick(kFemale)); }
const Place &place(Random &r) { return r.pick(kPlaces); }
QString street(Random &r) { return utf8(r.pick(kStreets)); }

// Draws a number from 1 to 4 and appends the family's locality.
QString school(Random &r, const Place &p, bool kindergarten) {
    return (kindergarten ? QStringLiteral("GRADINITA NR. %1 ") : QStringLiteral("SCOALA GIMNAZIALA NR. %1 "))
               .arg(r.between(1, 4)) +
           utf8(p.locality);
}

// Town families get their own locality; village families all get the same fixed issuer.
QString cardIssuer(const Place &p) { return QStringLiteral("SPCLEP ") + utf8(p.town ? p.locality : "SLOBOZIA"); }
QString socialWorker(Random &r) { return utf8(r.pick(kWorkers)); }
// Chooses the mayor by the decision's year in three fixed brackets, with no draw.
QString mayor(int year) { return utf8(kMayors[year < 2016 ? 0 : year < 2020 ? 1 : 2]); }

} // namespace kvt::gen
