#pragma once
// A work table or work file of a report: a fresh name by the unique-work-file
// rule in the program folder, forgotten by the engine and deleted when the
// report is done with it, whatever happened.
//
//   ReportWorkFile table(QStringLiteral("RapT"), QStringLiteral(".dbf"));
//   db.execute({"CREATE TABLE " + quoted(table.path()), "(...)"});
//   ...                                  // deleted when table goes out of scope
#include <QString>

namespace kvt::reports {

class ReportWorkFile {
public:
    // Throws kvt::Error when no free name is left (all thousand are held).
    ReportWorkFile(const QString &prefix, const QString &extension);
    ~ReportWorkFile();
    ReportWorkFile(const ReportWorkFile &) = delete;
    ReportWorkFile &operator=(const ReportWorkFile &) = delete;

    const QString &path() const { return m_path; }
    // Forgets and deletes the file now (it may be made again under the same name).
    void remove();

private:
    QString m_path;
};

} // namespace kvt::reports
