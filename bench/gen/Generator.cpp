/*
 * Builds a reproducible benchmark data set of four case tables: applications, their inquiries, the
 * family members recorded at each inquiry, and the decisions. Generator::run picks each
 * application's sizes. application then draws a family, its inquiries and each member's state, and
 * calls decisions, which prices every decision through proposedAmount. After that it writes the
 * application row, and inquiry writes one inquiry row plus member rows per inquiry. Every value
 * comes from the single seeded m_r in a fixed call order, so adding, removing or reordering any
 * draw shifts all later output. Ids and serials are running counters on the Generator, and the
 * four writers are committed only at the end of run.
 */
#include "Generator.h"

#include "Cnp.h"
#include "Names.h"
#include "Random.h"

#include "store/dbf/DbfWriter.h"
#include "store/engine/CaseLayouts.h"

#include <QDir>

#include <cmath>

namespace kvt::gen {
namespace {

using store::CaseTable;

// Seed of the only random source. Together with the order of draws it fixes every byte written, so
// changing it changes every table.
constexpr quint64 kSeed = 20140101;
// Application dates are drawn from this day up to kLastDay less a margin, and decision dates never
// pass kLastDay.
const QDate kFirstDay(2014, 1, 1);
const QDate kLastDay(2023, 12, 31);
const QDate kStamp(2024, 1, 2); // header date of every table written
constexpr int kCounty = 21;     // Ialomita

struct Person {
    QString name;
    QString code; // CNP, or a birth date text for a few children
    QDate birth;
    bool male = false;
    int relation = 1; // 1 titular, 2 spouse, 4 child
    // Occupation code, a position in kOccupations counted from 1; family() draws one for adults,
    // and inquiry() picks a child's code per inquiry instead.
    int occupation = 1;
    // Base income; inquiry() reports it varied by up to 10 percent either way, while
    // proposedAmount uses it unchanged.
    int income = 0;
    int otherIncome = 0;
    QString cardSeries, cardNumber;
    QDate cardIssued;
};

struct Family {
    QList<Person> people;
    bool singleParent = false;
    const Place *place = nullptr;
    QString street, number, block, staircase, floor, apartment;
};

struct MemberState { // one member in one inquiry
    bool suspended = false;
    int absences = 0;
    // Percentage cut from the child's share of the amount: 0, 20, 50 or 100.
    int reduction = 0;
    bool voucher = false;
};

struct Inquiry {
    int id = 0;
    QDate date;
    // One entry per family member, in the order of Family::people, so the same index reaches a
    // person and their state.
    QList<MemberState> states;
};

// Truncates text to a field width; shorter text is returned unchanged.
QString cut(const QString &s, int width) { return s.left(width); }

// Gives the higher first rate while the child is under two at the given date, otherwise a rate
// chosen by the year of that date.
int childAllowance(QDate at, QDate birth) {
    if (birth.addYears(2) > at)
        return at.year() >= 2022 ? 719 : 600;
    return at.year() >= 2022 ? 243 : at.year() >= 2020 ? 214 : at.year() >= 2018 ? 150 : 84;
}

// The default amount table: key letters A/B, 1 two parents / 2 single parent, children 1..4.
int tableAmount(bool lower, bool single, int children) {
    static const int a1[] = {99, 197, 295, 393}, b1[] = {90, 180, 270, 359};
    static const int a2[] = {128, 256, 384, 512}, b2[] = {122, 244, 366, 488};
    // Clamps the child count to the table's four columns: 0 children use column 1 and 6 children
    // use column 4.
    const int k = qBound(1, children, 4) - 1;
    return single ? (lower ? a2[k] : b2[k]) : (lower ? a1[k] : b1[k]);
}

// Owns the random source, the four table writers and the running ids; run adds every record and
// then commits the writers.
class Generator {
public:
    // Each writer gets its table's file name and field list from the case layout, and all four
    // share the kStamp header date.
    explicit Generator(const QString &folder)
        : m_cereri(path(folder, CaseTable::Cereri), layout(CaseTable::Cereri), kStamp),
          m_anchete(path(folder, CaseTable::Anchete), layout(CaseTable::Anchete), kStamp),
          m_oameni(path(folder, CaseTable::Oameni), layout(CaseTable::Oameni), kStamp),
          m_decizii(path(folder, CaseTable::Decizii), layout(CaseTable::Decizii), kStamp) {}

    Counts run(int applications) {
        int eInq = 0, dP = 0, dQ = 0, gP = 0, gQ = 0;
        for (int app = 0; app < applications; ++app) {
            // Within each group of four applications the deviations cancel, so
            // the totals are exactly 4, 16 and 4 per application.
            const int pos = app % 4;
            if (pos == 0) {
                // A trailing group of fewer than four gets no deviations, so its applications have
                // exactly 4 inquiries, 4 members and 4 decisions and the totals stay exact.
                const bool whole = app + 3 < applications;
                eInq = whole ? m_r.between(-3, 3) : 0;
                dP = whole ? m_r.between(-2, 2) : 0;
                dQ = whole ? m_r.between(-2, 2) : 0;
                gP = whole ? m_r.between(-4, 4) : 0;
                gQ = whole ? m_r.between(-4, 4) : 0;
            }
            const int sign = pos % 2 == 0 ? 1 : -1;
            // Ranges that follow: 1 to 7 inquiries, 2 to 6 members, 0 to 8 decisions.
            const int inquiries = 4 + (pos < 2 ? eInq : -eInq);
            const int familySize = 4 + sign * (pos < 2 ? dP : dQ);
            const int decisions = 4 + sign * (pos < 2 ? gP : gQ);
            application(app + 1, inquiries, familySize, decisions);
        }
        // Counts are read back from the writers after every record has been added.
        m_cereri.commit();
        m_anchete.commit();
        m_oameni.commit();
        m_decizii.commit();
        return {m_cereri.count(), m_anchete.count(), m_oameni.count(), m_decizii.count()};
    }

private:
    static QString path(const QString &folder, CaseTable t) {
        return folder + QLatin1Char('/') + QLatin1String(store::caseLayout(t).createName);
    }
    static QList<store::DbfField> layout(CaseTable t) { return store::dbfFields(store::caseLayout(t)); }

    // Each call increments m_serial, so makeCnp never receives the same serial twice in one run.
    Person person(const QString &family, QDate birth, bool male, int relation) {
        Person p;
        p.name = family + QLatin1Char(' ') + givenName(m_r, male);
        p.birth = birth;
        p.male = male;
        p.relation = relation;
        p.code = makeCnp(birth, male, kCounty, ++m_serial);
        return p;
    }

    Family family(QDate applied, int size) {
        Family f;
        // A two-member family is always single-parent so that it still holds one child; larger
        // families are single-parent in 20 percent of draws.
        f.singleParent = size == 2 || m_r.percent(20);
        f.place = &place(m_r);
        f.street = street(m_r);
        f.number = QString::number(m_r.between(1, 180));
        // Only town families get block, staircase (A to C), floor and apartment, in 70 percent of
        // draws; address() prints them only when block is set.
        if (f.place->town && m_r.percent(70)) {
            f.block = QStringLiteral("B%1").arg(m_r.between(1, 40));
            f.staircase = QString(QChar(u'A' + m_r.below(3)));
            f.floor = QString::number(m_r.between(0, 4));
            f.apartment = QString::number(m_r.between(1, 60));
        }
        const QString name = surname(m_r);
        const bool titularMale = f.singleParent ? m_r.percent(15) : m_r.percent(70);
        // Ages count 365-day years: titular 22 to 50 before the application, spouse 20 to 50,
        // children 30 days to 17 years. The titular is added first, so people.first() is the
        // titular.
        f.people << person(name, applied.addDays(-m_r.between(22 * 365, 50 * 365)), titularMale, 1);
        if (!f.singleParent)
            f.people << person(name, applied.addDays(-m_r.between(20 * 365, 50 * 365)), !titularMale, 2);
        while (f.people.size() < size) {
            Person c = person(name, applied.addDays(-m_r.between(30, 17 * 365)), m_r.percent(50), 4);
            // One child in a hundred gets a dd.MM.yyyy birth date in place of a code;
            // proposedAmount tells them apart because that text is not 13 characters long.
            if (m_r.percent(1))
                c.code = c.birth.toString(QStringLiteral("dd.MM.yyyy")); // birth date written instead of a code
            f.people << c;
        }
        // Occupation, income and identity card are drawn for adults only.
        for (Person &p : f.people) {
            if (p.relation == 4)
                continue;
            // Weighted list: code 1 comes up in 4 of 14 draws; codes 7 and 8 get no income.
            static const int occupations[] = {1, 1, 1, 1, 3, 4, 4, 5, 5, 7, 7, 7, 8, 8};
            p.occupation = m_r.pick(occupations);
            p.income = p.occupation == 1   ? m_r.between(900, 2400)
                       : p.occupation == 3 ? m_r.between(400, 700)
                       : p.occupation == 4 ? m_r.between(200, 800)
                       : p.occupation == 5 ? m_r.between(100, 600)
                                           : 0;
            p.otherIncome = m_r.percent(10) ? m_r.between(100, 400) : 0;
            p.cardSeries = QStringLiteral("SZ");
            p.cardNumber = QStringLiteral("%1").arg(m_r.between(100000, 999999));
            p.cardIssued = applied.addDays(-m_r.between(30, 3000));
        }
        return f;
    }

    // Whole years completed at a date, one less while that year's birthday is still ahead, e.g.
    // someone born 10 March is still younger on 9 March.
    static int ageAt(const Person &p, QDate at) {
        int age = at.year() - p.birth.year();
        if (at.month() < p.birth.month() || (at.month() == p.birth.month() && at.day() < p.birth.day()))
            --age;
        return age;
    }

    void application(int id, int inquiryCount, int familySize, int decisionCount) {
        // The last 1500 days are left out so that up to seven inquiries fit before kLastDay. The
        // first comes within 30 days and the rest 150 to 210 days apart, at most 30 + 6 × 210 =
        // 1290 days.
        const QDate applied = kFirstDay.addDays(m_r.below(int(kFirstDay.daysTo(kLastDay)) - 1500));
        const Family fam = family(applied, familySize);

        QList<Inquiry> inquiries;
        QDate day = applied.addDays(m_r.between(0, 30));
        for (int k = 0; k < inquiryCount; ++k) {
            Inquiry inq;
            inq.id = ++m_inquiryId;
            inq.date = day;
            for (const Person &p : fam.people) {
                MemberState s;
                // Only children get suspensions, absences, reductions and vouchers; adults keep
                // the default state.
                if (p.relation == 4) {
                    s.suspended = m_r.percent(4);
                    s.absences = s.suspended ? 25 : m_r.percent(85) ? 0 : m_r.between(1, 20);
                    // A suspended child has 25 absences and a 100 percent cut. Otherwise 10 to 19
                    // absences cut 20 and 20 cut 50, e.g. 12 absences give 20.
                    s.reduction = s.suspended ? 100 : s.absences >= 20 ? 50 : s.absences >= 10 ? 20 : 0;
                    // Vouchers go only to children under six at the inquiry date, in half of the
                    // draws.
                    s.voucher = ageAt(p, day) < 6 && m_r.percent(50);
                }
                inq.states << s;
            }
            inquiries << inq;
            day = day.addDays(m_r.between(150, 210));
        }

        // Runs before the application row is written because it returns the status stored in that
        // row, and its draws come before the row's own.
        const QString stare = decisions(id, applied, fam, inquiries, decisionCount);
        // Vouchers are counted from the latest inquiry only.
        const Inquiry &latest = inquiries.last();
        int vouchers = 0;
        for (const MemberState &s : latest.states)
            vouchers += s.voucher ? 1 : 0;
        // The blank entry appears twice, so heating is empty in 2 of 6 draws.
        static const char *const heating[] = {"", "", "L", "G", "T", "E"};
        static const char *const single[] = {"N", "DF", "V", "D"};
        static const char *const education[] = {"FS", "G", "G", "M", "M", "S", "C"};
        const Person &titular = fam.people.first();
        m_cereri.add({id,
                      QString::number(id),
                      applied,
                      fam.singleParent ? QStringLiteral("monoparentala") : QStringLiteral("cu sot, sotie si copii"),
                      titular.name,
                      titular.code,
                      fam.street,
                      fam.number,
                      fam.block,
                      fam.staircase,
                      fam.floor,
                      fam.apartment,
                      QString::fromUtf8(fam.place->postOffice),
                      QString::fromUtf8(fam.place->postalCode),
                      QString::fromUtf8(fam.place->locality),
                      stare,
                      m_r.percent(15) ? QStringLiteral("X") : QString(),
                      QString::fromLatin1(m_r.pick(heating)),
                      vouchers,
                      fam.singleParent ? QString::fromLatin1(m_r.pick(single)) : QStringLiteral("C"),
                      QString::fromLatin1(m_r.pick(education)),
                      m_r.between(1, 4),
                      m_r.percent(25) ? QStringLiteral("X") : QString(),
                      QStringLiteral("07%1").arg(m_r.between(20000000, 99999999))});
        // Inquiry and member rows follow the application row.
        for (const Inquiry &inq : inquiries)
            inquiry(id, fam, inq);
    }

    // Block, staircase, floor and apartment are appended only for families that have a block.
    QString address(const Family &f) const {
        QString a = QStringLiteral("loc. ") + QString::fromUtf8(f.place->locality) + QStringLiteral(", str. ") +
                    f.street + QStringLiteral(" nr.") + f.number;
        if (!f.block.isEmpty())
            a += QStringLiteral(", bl.%1, sc.%2, et.%3, ap.%4").arg(f.block, f.staircase, f.floor, f.apartment);
        return a;
    }

    void inquiry(int appId, const Family &fam, const Inquiry &inq) {
        QDate expiry;
        QString reason;
        int children = 0;
        for (int i = 0; i < fam.people.size(); ++i) {
            const Person &p = fam.people[i];
            const MemberState &s = inq.states[i];
            const bool child = p.relation == 4;
            // A child expires at the 18th birthday and an adult three months after the inquiry.
            const QDate memberExpiry = child ? p.birth.addYears(18) : inq.date.addMonths(3);
            const QString memberReason = child ? QStringLiteral("implinirea varstei de 18 ani") : QString();
            // Keeps the earliest expiry among members together with its reason, which is empty for
            // adults; on a tie the earlier member in the list stays.
            if (!expiry.isValid() || memberExpiry < expiry) {
                expiry = memberExpiry;
                reason = memberReason;
            }
            // Only children who are not suspended count in the inquiry row.
            children += child && !s.suspended ? 1 : 0;
            const int age = ageAt(p, inq.date);
            // Children under six get code 11, older ones code 10 in 2 percent of draws and
            // otherwise 9; adults keep their drawn code.
            const int occupation = !child ? p.occupation : age < 6 ? 11 : m_r.percent(2) ? 10 : 9;
            // Adult income is varied between 90 and 110 percent with integer division, e.g. 1000
            // becomes 900 to 1100.
            const int income = child ? childAllowance(inq.date, p.birth) : p.income * m_r.between(90, 110) / 100;
            QString school, group;
            if (child && occupation == 11) {
                school = gen::school(m_r, *fam.place, true);
                group = age < 4   ? QStringLiteral("GRUPA MICA")
                        : age < 5 ? QStringLiteral("GRUPA MIJLOCIE")
                                  : QStringLiteral("GRUPA MARE");
            } else if (child && occupation == 9) {
                school = gen::school(m_r, *fam.place, false);
                // Class is age minus six, bounded to 1..12, so a nine-year-old is in class 3 and a
                // six-year-old in class 1.
                group = QStringLiteral("a %1-a").arg(qBound(1, age - 6, 12));
            }
            // Cards go to adults and to children of 14 or more. A child's card dates from the 14th
            // birthday, lasts 4 years and gets a new random number in each inquiry; an adult's
            // lasts 10 years.
            const bool card = !child || age >= 14;
            m_oameni.add(
                {inq.id,
                 appId,
                 i + 1,
                 p.name,
                 p.code,
                 cut(QString::fromLatin1(kRelationships[p.relation - 1]), 16),
                 QString::number(p.relation),
                 cut(QString::fromLatin1(kOccupations[occupation - 1]), 20),
                 QString::number(occupation),
                 child          ? QStringLiteral("ALOCATIE DE STAT")
                 : p.income > 0 ? QStringLiteral("SALARIU")
                                : QString(),
                 income,
                 p.otherIncome > 0 ? QStringLiteral("AJUTOR SOCIAL") : QString(),
                 p.otherIncome,
                 p.birth,
                 memberExpiry,
                 memberReason,
                 s.suspended ? QStringLiteral("X") : QString(),
                 s.voucher ? QStringLiteral("X") : QString(),
                 school,
                 group,
                 s.absences,
                 s.reduction,
                 card ? (child ? QStringLiteral("SZ") : p.cardSeries) : QString(),
                 card ? (child ? QString::number(m_r.between(100000, 999999)) : p.cardNumber) : QString(),
                 card ? QVariant(child ? p.birth.addYears(14) : p.cardIssued) : QVariant(),
                 card ? cardIssuer(*fam.place) : QString(),
                 card ? QVariant((child ? p.birth.addYears(14) : p.cardIssued).addYears(child ? 4 : 10)) : QVariant()});
        }
        // Property appears twice, so it is drawn in 2 of 5 cases.
        static const char *const holding[] = {"proprietate", "proprietate", "chirie", "comodat", "spatiu social"};
        // The address is cut to 80 characters, and the member count includes suspended children.
        m_anchete.add({inq.id, appId, inq.date, cut(address(fam), 80), int(fam.people.size()), children,
                       socialWorker(m_r), expiry, reason, QString::fromLatin1(m_r.pick(holding))});
    }

    // The amount from the family of an inquiry, as the decision dialog proposes it.
    int proposedAmount(const Family &fam, const Inquiry &inq, int *children, QString *list) const {
        // Income is summed over every member, suspended children included, and divided by the full
        // family size.
        double income = 0;
        int count = 0, reduction = 0;
        QStringList lines;
        for (int i = 0; i < fam.people.size(); ++i) {
            const Person &p = fam.people[i];
            income += p.relation == 4 ? childAllowance(inq.date, p.birth) : p.income + p.otherIncome;
            // Suspended children add to income and to the divisor, but not to the child count, the
            // reduction or the list.
            if (p.relation == 4 && !inq.states[i].suspended) {
                ++count;
                reduction += inq.states[i].reduction;
                // Codes of 13 characters are labelled as C.N.P.; the birth-date texts from
                // family() get the birth-date label.
                lines << (p.code.size() == 13 ? QStringLiteral("%1. %2   C.N.P.: %3;")
                                              : QStringLiteral("%1. %2  data n.: %3;"))
                             .arg(count)
                             .arg(p.name, p.code);
            }
        }
        *children = count;
        *list = lines.join(QString());
        // Rounding to four decimals comes before the threshold tests, so both comparisons see the
        // same value.
        const double perMember = std::round(income / fam.people.size() * 10000) / 10000;
        // No amount without children, or when the per-member value exceeds the upper threshold.
        if (count == 0 || perMember > 633.9)
            return 0;
        // At or below the lower threshold the first table letter is used. Example: two parents,
        // two children, 200 per member gives 197; reductions 20 and 50 then give 197 − 137 = 60.
        const int base = tableAmount(perMember <= 239.21, fam.singleParent, count);
        // Floored at zero, since reductions of several children can add up to more than 100
        // percent.
        return qMax(0, base - base * reduction / 100);
    }

    QString decisions(int appId, QDate applied, const Family &fam, const QList<Inquiry> &inquiries, int count) {
        // Without decisions the application stays waiting and no decision rows are written.
        if (count == 0)
            return QStringLiteral("IN ASTEPTARE");
        // Weighted follow-up types: type 2 appears 5 times in 21, types 6 and 7 4 times each, type
        // 1 3 times, type 4 twice and types 5, 3 and 0 once each.
        static const int followers[] = {2, 2, 2, 2, 2, 1, 1, 1, 6, 6, 6, 6, 7, 7, 7, 7, 4, 4, 5, 3, 0};
        // Reason text indexed by decision type; types 0 and 6 carry none.
        static const char *const reasons[8] = {"",
                                               "absente scolare nemotivate",
                                               "modificarea componentei familiei",
                                               "venituri peste limita legala",
                                               "copiii au implinit varsta de 18 ani",
                                               "reluarea frecventarii cursurilor",
                                               "",
                                               "reevaluare periodica"};
        const QDate first = inquiries.first().date.addDays(10);
        // Spacing is at most 180 days. Because k × step plus at most step/2 stays under count ×
        // step, which is at most the days left, every date is on or before kLastDay.
        const int step = int(qMin<qint64>(180, first.daysTo(kLastDay) / count));
        int type = -1, previous = 0;
        for (int k = 0; k < count; ++k) {
            const QDate date = first.addDays(qint64(k) * step + m_r.below(step / 2 + 1));
            // The first decision sets the amount in 92 percent of draws and rejects otherwise;
            // after a suspension, 60 percent of draws resume it.
            type = k == 0 ? (m_r.percent(92) ? 0 : 3) : type == 1 && m_r.percent(60) ? 5 : m_r.pick(followers);
            // Uses the latest inquiry dated on or before the decision, or the first inquiry when
            // all are later.
            const Inquiry *inq = &inquiries.first();
            for (const Inquiry &i : inquiries)
                if (i.date <= date)
                    inq = &i;
            int children = 0;
            QString list;
            int amount = proposedAmount(fam, *inq, &children, &list);
            // Setting and modifying decisions never carry zero: they fall back to the second table
            // letter with at least one child.
            if (amount < 1 && (type == 0 || type == 2))
                amount = tableAmount(false, fam.singleParent, qMax(children, 1));
            const bool withList = type == 0 || type == 2 || type >= 5;
            const bool twoAmounts = type == 2 || type == 7;
            // Types 2 and 7 write the previous and the new amount; types 0, 5 and 6 write the new
            // one; types 1, 3 and 4 write zero.
            const int suma = twoAmounts ? previous : type == 0 || type == 5 || type == 6 ? amount : 0;
            const int suma2 = twoAmounts ? amount : 0;
            // Suspension, rejection and ending leave the previous amount for a later two-amount
            // decision.
            if (type != 1 && type != 3 && type != 4)
                previous = amount;
            // The amount applies from the month after the decision. The list is split into two
            // 200-character fields, text past 400 characters is dropped, and only list-bearing
            // types record the child count.
            const QDate from = date.addMonths(1);
            m_decizii.add({++m_decisionId, appId, QString::fromLatin1(kDecisionTypes[type]), date,
                           QString::number(++m_decisionNumber), suma, suma2,
                           QString::fromLatin1(kMonths[from.month() - 1]), QString::number(from.year()),
                           QString::fromLatin1(reasons[type]), withList ? list.left(200) : QString(),
                           withList ? list.mid(200, 200) : QString(), withList ? children : 0, QString::number(appId),
                           applied, mayor(date.year())});
        }
        // The application's status follows the type of its last decision.
        switch (type) {
        case 1:
            return QStringLiteral("SUSPENDATA");
        case 3:
            return QStringLiteral("RESPINSA");
        case 4:
            return QStringLiteral("INCETATA");
        default:
            return QStringLiteral("ACTIVA");
        }
    }

    Random m_r{kSeed};
    store::DbfWriter m_cereri, m_anchete, m_oameni, m_decizii;
    // Serial passed to makeCnp, one per person across the whole run.
    int m_serial = 0;
    // Inquiry, decision id and decision number counters run across all applications, starting from
    // 1.
    int m_inquiryId = 0;
    int m_decisionId = 0;
    int m_decisionNumber = 0;
};

} // namespace

// Creates the folder if needed, then fills it from a fresh Generator, so every call with the same
// scale gives the same data.
Counts generateDataFolder(const QString &folder, double scale) {
    QDir().mkpath(folder);
    // Rounds 10000 × scale with at least one application: scale 0.5 gives 5000, and scale 0.00001
    // rounds to 0 and becomes 1.
    const int applications = qMax(1, int(std::lround(10000 * scale)));
    Generator g(folder);
    return g.run(applications);
}

} // namespace kvt::gen
