#pragma once
// The settings form "Setari" as plain values and the operations behind its
// buttons. The widget (settings/forms/Unit4) shows these values, copies edits
// back, calls one operation and shows the outcome; every message and balloon
// goes through kvt::ui(). The parts that print the office data read the
// loaded values through formFields().
#include <QMap>
#include <QString>
#include <QStringList>

namespace kvt::settings {

// One value per field of the form, in form order. Amount fields are keyed by
// their settings key ("CA11" .. "CB24"), which is also their object name.
struct SettingsFields {
    QString numeConsiliu;                      // "U.A.T."            SETARI/CONSILIU
    QString localitatea;                       // "Localitatea"       SETARI/LOCALITATE
    QString judet;                             // "Judet"             SETARI/JUDET
    QString primarE;                           // "Primar"            SETARI/PRIMAR
    QString secretarE;                         // "Secretar"          SETARI/SECRETAR
    QString intocmit;                          // "Asistent social"   SETARI/INTOCMIT
    QString cui;                               // "C.U.I."            SETARI/CUI
    QString caleSalvari = QStringLiteral("-"); // automatic-backup folder or "-"
    QString caleServer = QStringLiteral("-");  // server folder or "-"
    QString edit2, edit3;                      // "Parola noua", "Inca odata"
    QString v1, v2;                            // the two income limits
    QMap<QString, QString> amounts;            // "CA11" .. "CB24"
    QString tsg;                               // "Valoare T.S.G. -lei-"  SETARI/TSGVAL

    // The values a new installation shows: the defaults of the key table.
    static SettingsFields withDefaults();
};

// The sixteen amount keys in form order: CA11..CA14, CB11..CB14, CA21..CA24, CB21..CB24.
const QStringList &amountKeys();

// The loaded form values of this run (defaults until load settings runs).
SettingsFields &formFields();

// Load settings: fills the fields from the settings files and the registry.
void loadSettings(SettingsFields &fields);
// Save settings: writes the SETARI keys from the fields, in form order, without checks.
void saveSettings(const SettingsFields &fields);

// What the form does after an operation.
enum class FormOutcome { Stay, Close, EndProgram };

// "Salveaza si inchide": checks, then save settings. Close on success.
FormOutcome saveAndClose(SettingsFields &fields);
// SelCaleSB: choose the automatic-backup folder.
void chooseBackupFolder(SettingsFields &fields);
// DelCaleSB: turn automatic backup off.
void switchOffBackup(SettingsFields &fields);
// ModiCaleB: choose the shared server folder; the program ends on success.
FormOutcome chooseServerFolder(SettingsFields &fields);
// DelCaleB: leave the server folder and work locally; the program ends on "DA".
FormOutcome leaveServerFolder(SettingsFields &fields);

// Where automatic backups go when none was chosen yet, tried in this order
// (they stand for the drive letters D, E, F and G): ~/Salvari_KVT, then
// Salvari_KVT on each removable volume mounted under /media/<user> or
// /run/media/<user>, in name order, four candidates at most.
QStringList backupFolderCandidates();

// A number in plain form: no exponent, no trailing zeros ("100", "12.5").
QString plainNumber(double value);

} // namespace kvt::settings
