/*
 * Maps the numeric income codes stored for a member to the descriptive names the calculation sheet
 * prints, using one fixed table of UTF-16 literals indexed by code. incomeSourceName is the
 * bounds-checked index into that table. incomeSourceText parses a stored code, passes any positive
 * in-range number to incomeSourceName, and otherwise hands the stored text back unchanged. Both
 * bounds come from std::size of the table, so an entry appended at the end widens the accepted
 * range with no other change. An entry inserted or removed in the middle shifts the name of every
 * later code.
 */
#include "documents/IncomeSources.h"

#include <iterator>

namespace kvt::documents {
namespace {

// Entries 1 to 14 end with a tab, as the office's list always had them.
const char16_t *const kSources[] = {
    u" ??",
    u"Venituri din profesii libere\t",
    u"Venituri comerciale\t",
    u"Venituri din drepturi intelectuale\t",
    u"Salariu cu contract\t",
    u"Salariul asistentului personal\t",
    u"Salariul asistentului maternal\t",
    u"Salariul îngrijitorului la domiciliu\t",
    u"Venitul lunar realizat ca membru asociat\t",
    u"Indemnizatia de somaj\t",
    u"Indemnizatiile din functii de demnitate publica\t",
    u"Indemnizatiile din functii alese în cadrul persoanelor juridice\t",
    u"Drepturi militare\t",
    u"Indemnizatia lunara bruta, precum si suma din profitul net, cuvenite administratorilor la companii/societati "
    u"nationale\t",
    u"Remuneratia obtinuta de directori în baza unui contract de mandat conform prevederilor legii societatilor "
    u"comerciale\t",
    u"Remuneratia primita de presedintele asociatiei de proprietari",
    u"Sumele primite de membrii fondatori ai societatilor comerciale constituite prin subscriptie publica",
    u"Sumele primite de reprezentantii în adunarea generala a actionarilor, în consiliul de administratie",
    u"Sumele primite de reprezentantii în organismele tripartite, potrivit legii",
    u"Indemnizatia lunara a asociatului unic, la nivelul valorii înscrise în declaratia de asigurari sociale",
    u"Sumele acordate de organizatii nonprofit",
    u"Indemnizatia administratorilor, precum si suma din profitul net cuvenite administratorilor societatilor "
    u"comerciale",
    u"Sume reprezentând salarii sau diferente de salarii stabilite în baza unor hotarâri judecatoresti",
    u"Indemnizatiile lunare platite conform legii de angajatori pe perioada de neconcurenta",
    u"Orice alte sume sau avantaje de natura salariala ori asimilate salariilor în vederea impunerii",
    u"Venituri în bani si/sau în natura, provenind din cedarea folosintei bunurilor mobile si imobile",
    u"Dividende",
    u"Venituri impozabile din dobânzi",
    u"Câstiguri din transferul titlurilor de valoare",
    u"Venituri din operatiuni de vânzare-cumparare de valuta la termen",
    u"Venituri din lichidarea unei persoane juridice",
    u"Pensia pentru limita de vârsta",
    u"Pensia anticipata",
    u"Pensia anticipata partiala",
    u"Pensia de invaliditate",
    u"Pensia de urmas",
    u"Pensie agricultor",
    u"Pensie de serviciu",
    u"Pensia de invaliditate",
    u"Pensia de urmas",
    u"Pensia I.O.V.R.",
    u"Indemnizatia pt. persoanele care si-au pierdut total sau partial capacitatea de munca ca urmare a participarii "
    u"la revolutie",
    u"Indemnizatia de însotitor pentru pensionari gr. I invaliditate/persoane cu handicap grav",
    u"Indemnizatia pentru incapacitate temporara de munca",
    u"Indemnizatia lunara pentru activitatea de liber-profesionist a artistilor interpreti sau executanti",
    u"Indemnizatia pentru maternitate",
    u"Indemnizatia pentru cresterea copilului pâna la vârsta de 1, 2 sau 3 ani",
    u"Stimulent lunar de insertie",
    u"Indemnizatia si ajutoare pentru cresterea copilului cu handicap",
    u"Indemnizatia lunara acordata magistratilor înlaturati din justitie din considerente politice",
    u"Indemnizatia lunara acordata persoanelor persecutate din motive politice sau etnice",
    u"Indemnizatia, sporul sau renta acordata invalizilor, veteranilor si vaduvelor de razboi ",
    u"Indemnizatia lunara pentru persoanele care au efectuat stagiul militar în cadrul Directiei Generale a "
    u"Serviciului Muncii în perioada 1950-1961",
    u"Indemnizatia lunara pentru pensionarii sistemului de pensii, membri ai uniunilor de creatie",
    u"Indemnizatia lunara pentru persoanele cu handicap si bugetul complementar",
    u"Indemnizatia cuvenita revolutionarilor",
    u"Indemnizatia de merit acordata în temeiul Legii nr. 118/2002",
    u"Renta viagera pentru sportivi",
    u"Venituri din cultivarea si valorificarea florilor, legumelor si zarzavaturilor, în sere si solarii special "
    u"destinate acestor scopuri si/sau în sistem irigat",
    u"Venituri din cultivarea si valorificarea arbustilor, plantelor decorative si ciupercilor",
    u"Venituri din exploatarea pepinierelor viticole si pomicole si altele asemenea",
    u"Venituri din valorificarea produselor agricole obtinute dupa recoltare",
    u"Venituri din premii ce cuprind veniturile din concursuri",
    u"Veniturile din jocurile de noroc",
    u"Venituri din transferul dreptului de proprietate",
    u"Prime de asigurari",
    u"Câstiguri primite de la societatile de asigurari",
    u"Venituri, sub forma diferentelor de pret pentru anumite bunuri, servicii si alte drepturi",
    u"Venituri primite de persoanele fizice reprezentând onorarii din activitatea de arbitraj comercial",
    u"Venituri din alte surse sau orice venituri identificate ca fiind impozabile",
    u"Venituri obtinute din strainatate",
    u"Alocatia de stat pentru copii",
    u"Alocatia lunara de plasament",
    u"Alocatia de întretinere",
    u"Burse pentru elevi",
    u"Burse pentru studenti",
    u"Ajutorul banesc lunar pentru persoanele care au devenit incapabile de munca în perioada unei pedepse privative "
    u"de libertate",
    u"Depozite bancare",
    u"Renta viagera agricola",
    u"Alte venituri",
    u"Sume primite din proiecte cu finantare internationala nerambursabila",
};

} // namespace

// Returns the table text exactly, including the trailing tab on entries that carry one, so callers
// that lay names out in columns get the tab along with the name.
QString incomeSourceName(int n) {
    // Casting std::size to int keeps the comparison signed, so a negative n such as -1 is rejected
    // here instead of wrapping to a huge unsigned index.
    if (n < 0 || n >= int(std::size(kSources)))
        return {};
    // fromUtf16 with no length reads up to the literal's terminating zero, so each entry's full
    // text, accented letters included, becomes the QString.
    return QString::fromUtf16(kSources[n]);
}

// For anything that is not a usable code, the input comes back as given, untrimmed, so a caller
// can print whatever was stored without a separate check.
QString incomeSourceText(const QString &code) {
    bool isNumber = false;
    // trimmed lets a code stored with padding, such as " 5 ", parse as 5. For text like "5a" or an
    // empty string, toInt sets isNumber false and n is then 0.
    const int n = code.trimmed().toInt(&isNumber);
    if (isNumber && n > 0 && n < int(std::size(kSources)))
        return incomeSourceName(n);
    // Reached for non-numbers, zero, negatives and numbers at or past the table's end; for
    // example, "abc" and "-2" come back exactly as stored.
    return code;
}

} // namespace kvt::documents
