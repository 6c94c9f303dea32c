#pragma once
// Inside the workbook engine only: the connection to the office process over
// UNO. Included by the engine's own sources (compiled with the UNO defines);
// never by a public header.
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <QSet>
#include <QString>

#include <memory>

class QProcess;
class QTemporaryDir;

namespace kvt::workbook::detail {

namespace css = ::com::sun::star;
using ::rtl::OUString;

inline OUString toOU(const QString &s) {
    return OUString(reinterpret_cast<const sal_Unicode *>(s.utf16()), sal_Int32(s.size()));
}
inline QString toQ(const OUString &s) { return QString(reinterpret_cast<const QChar *>(s.getStr()), s.getLength()); }

// Something that holds references into the office (an open workbook): told
// to let go of them before the office ends or after it died.
class OfficeClient {
public:
    virtual ~OfficeClient() = default;
    // closeDocuments: the office still answers, close what is open there.
    virtual void officeGone(bool closeDocuments) = 0;
};

class Office {
public:
    static Office &instance();

    // The office's desktop, starting the office first when none runs (or the
    // one that ran has died). Throws kvt::Error when it cannot be started.
    css::uno::Reference<css::frame::XDesktop2> desktop();
    // True while the office process runs.
    bool alive();
    // The connection broke (an office call failed with a disposed bridge):
    // forgets the office, ends its process if it is still there; the next
    // desktop() starts a new one.
    void lost();
    // Ends the office for good (the next desktop() starts a new one).
    void shutdown();

    qint64 processId() const;
    QString profileFolder() const;

    void attach(OfficeClient *client) { m_clients.insert(client); }
    void detach(OfficeClient *client) { m_clients.remove(client); }

private:
    Office();
    void start();
    void connect();
    void forget(bool closeDocuments);
    void endProcess(int graceMs);

    css::uno::Reference<css::uno::XComponentContext> m_local;
    css::uno::Reference<css::uno::XComponentContext> m_remote;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_profile;
    QString m_pipe;
    QSet<OfficeClient *> m_clients;
    bool m_cleanupRegistered = false;
};

} // namespace kvt::workbook::detail
