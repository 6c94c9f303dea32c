#pragma once
// A data folder with the four case tables (the case tests' fixture) and a
// private Windows folder for the scratch members table, both in a temporary
// directory; scripted inquiry and member dialogs; helpers that store members
// and read rows back.
#include "../cases/CaseFixture.h"

#include "cases/Inquiries.h"
#include "cases/InquiryEditor.h"
#include "cases/MemberCodes.h"
#include "cases/Members.h"
#include "settings/Settings.h"
#include "store/engine/ResultSet.h"

#include <functional>
#include <utility>

namespace kvt::test {
using namespace kvt::cases;

// The member dialog as a script: each attempt edits the fields and presses
// "&Memoreaza"; the first attempt the checks pass saves. No attempt left (or
// none given) is "&Renunt".
struct ScriptedMemberDialog : MemberView {
    MemberRecord fields;
    MemberLists lists;
    QString heading;
    QList<std::function<void(MemberRecord &)>> attempts;

    void reset(const MemberRecord &fresh, const MemberLists &l) override {
        fields = fresh;
        lists = l;
    }
    void load(const MemberRecord &r) override { fields = r; }
    bool execute(const QString &h, const Check &check, MemberRecord &r) override {
        heading = h;
        const auto script = attempts;
        attempts.clear();
        for (const auto &edit : script) {
            edit(fields);
            MemberRecord values = fields;
            if (check(values)) {
                r = values;
                return true;
            }
        }
        return false;
    }
};

// The inquiry dialog as a script: what it saw when shown, then the script
// (member operations, a date) and its answer ("&Memoreaza" or "&Renunt").
struct ScriptedInquiryDialog : InquiryView {
    InquiryEditor ed;
    ScriptedMemberDialog member;
    QString heading;
    QStringList namesShown; // the members when the dialog was shown, in the view's order
    int membersShown = -1, childrenShown = -1, vouchersShown = -1;
    QDate dateShown;
    std::function<bool(InquiryEditor &)> script;
    // After "&Memoreaza" was refused by the editor's check: what the user does
    // next in the still open dialog (empty: "&Renunt").
    std::function<bool(InquiryEditor &)> afterRefusal;
    int refusals = 0;

    ScriptedInquiryDialog() { ed.memberDialog = &member; }
    InquiryEditor &editor() override { return ed; }
    bool execute(const QString &h) override {
        heading = h;
        namesShown.clear();
        for (ed.view.first(); !ed.view.eof(); ed.view.next())
            namesShown << ed.view.text("NUME");
        ed.view.first();
        membersShown = ed.members;
        childrenShown = ed.children;
        vouchersShown = ed.vouchers;
        dateShown = ed.date;
        bool pressed = script ? script(ed) : true;
        while (pressed && ed.saveCheck && !ed.saveCheck()) {
            ++refusals;
            pressed = afterRefusal ? std::exchange(afterRefusal, nullptr)(ed) : false;
        }
        return pressed;
    }
};

// A member as the dialog would save it.
inline MemberRecord member(const QString &name, const QString &code, int relationship, int occupation) {
    MemberRecord r = newMemberRecord(QDate::currentDate());
    r.nume = name;
    r.cnpdata = code;
    setRelationship(r, relationship);
    setOccupation(r, occupation);
    return r;
}

class InquiryFolder : public CaseFolder {
protected:
    void SetUp() override {
        ASSERT_TRUE(windows.isValid());
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", windows.path().toLocal8Bit());
        CaseFolder::SetUp();
        asPath = InquiryEditor::scratchTablePath();
        ASSERT_TRUE(asPath.startsWith(windows.path()));
    }
    void TearDown() override {
        CaseFolder::TearDown();
        qputenv("XDG_RUNTIME_DIR", previousRuntime);
    }

    // A member row with the fields the counts and the copies look at.
    void storeFullMember(qlonglong idAnchet, qlonglong idCerere, int nrcrt, const QString &name, const QString &code,
                         const QString &rudacod, bool tsg = false, bool suspended = false,
                         const QDate &expires = day("01.08.2030"), const QString &reason = QString()) {
        db().execute({"INSERT INTO " + quoted(table("Oameni.dbf")),
                      "(IDANCHET, IDCERERE, NRCRT, NUME, CNPDATA, RUDACOD, RUDACLAR, OCUPCOD, OCUPCLAR, CUANTUMV, "
                      "TSG, SUSPENDAT, EXPIRA, MOTIV, CISERIA, CINR, CIDATA, CIDATAEXP, CIELIB, GRADINITA)",
                      QStringLiteral("VALUES (%1, %2, %3, %4, %5, %6, %7, \"11\", \"copil de varsta pre\", 1200, %8, "
                                     "%9, %10, %11, \"AR\", \"123456\", \"10.05.2015\", \"10.05.2025\", "
                                     "\"SPCLEP ARAD\", \"GRADINITA 3\")")
                          .arg(idAnchet)
                          .arg(idCerere)
                          .arg(nrcrt)
                          .arg(quoted(name), quoted(code), quoted(rudacod),
                               quoted(relationshipTexts().value(rudacod.toInt() - 1).left(16)), tsg ? "\"X\"" : "\"\"",
                               suspended ? "\"X\"" : "\"\"", store::quotedDate(expires), quoted(reason))});
    }

    store::ResultSet rows(const QStringList &statement) { return db().select(statement); }
    // The text values of one field of a table's rows, in an order.
    QStringList texts(const QString &path, const char *field, const QString &where, const char *order = "NRCRT") {
        const store::ResultSet r =
            db().select({QStringLiteral("SELECT %1 FROM ").arg(QLatin1StringView(field)) + quoted(path),
                         where.isEmpty() ? QString() : "WHERE " + where,
                         QStringLiteral("ORDER BY %1").arg(QLatin1StringView(order))});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i)
            out << r.value(i, 0).toString();
        return out;
    }

    QTemporaryDir windows;
    QByteArray previousRuntime;
    QString asPath;
};

} // namespace kvt::test
