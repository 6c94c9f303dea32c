// The headless office process and the UNO connection to it.
#include "workbook/Office.h"
#include "workbook/OfficeConnection.h"

#include "platform/Error.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <cstdlib>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kvt::workbook {
namespace detail {
namespace {

// How long the office may take to answer on its pipe after it was started
// (a fresh profile is created on the first start; the machine may be busy).
constexpr int kStartTimeoutMs = 90000;
// soffice.bin ends with this code when it wants to be started again (after
// it set up a fresh profile); its launcher normally does that.
constexpr int kRestartExitCode = 81;
// Profile folders are named after the process that made them.
const QString kProfilePrefix = QStringLiteral("kvt-office-");

QString officeProgram() {
    const QString custom = qEnvironmentVariable("KVT_SOFFICE");
    return custom.isEmpty() ? QStringLiteral(KVT_LO_PROGRAM "/soffice.bin") : custom;
}

// Writing to the pipe of an office that has just died must give an error
// from the bridge, not end this program: SIGPIPE gets a handler that does
// nothing (a handler, unlike SIG_IGN, is not inherited by started programs).
void noteSigpipe(int) {}
void guardAgainstSigpipe() {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_handler = noteSigpipe;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGPIPE, &action, nullptr);
}

// Profiles left behind by runs that were killed (their process is gone).
void removeStaleProfiles() {
    QDirIterator it(QDir::tempPath(), {kProfilePrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rest = it.fileName().mid(kProfilePrefix.size());
        bool ok = false;
        const qint64 pid = rest.section(u'-', 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue; // still running
        QFileInfo info(path);
        if (info.ownerId() == ::getuid())
            QDir(path).removeRecursively();
    }
}

// Settings of the private profile, in place before the first start. The
// engine only reads a template and saves its result under another name, so no
// lock file is made beside the template: a template on a shared folder stays
// usable by every workstation at once.
void writeProfileSettings(const QString &profile) {
    QDir().mkpath(profile + QStringLiteral("/user"));
    QFile file(profile + QStringLiteral("/user/registrymodifications.xcu"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return; // the office starts with its defaults
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseLocking" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentOOoLockFile" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="UseDocumentSystemFileLocking" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)");
}

void shutdownAtExit() { Office::instance().shutdown(); }

} // namespace

Office::Office() = default;

Office &Office::instance() {
    // Never destroyed: the references it holds must not outlive the UNO
    // runtime at static destruction; shutdown() releases everything earlier.
    static Office *office = new Office;
    return *office;
}

bool Office::alive() {
    if (!m_process)
        return false;
    if (m_process->state() == QProcess::NotRunning)
        return false;
    // Notices an exit even when no event loop runs.
    return !m_process->waitForFinished(0);
}

css::uno::Reference<css::frame::XDesktop2> Office::desktop() {
    if (m_desktop.is() && !alive())
        lost();
    if (!m_desktop.is())
        start();
    return m_desktop;
}

void Office::start() {
    const QString program = officeProgram();
    const QFileInfo programInfo(program);
    if (!programInfo.isFile() || !programInfo.isExecutable())
        throw Error(QStringLiteral("LibreOffice was not found: %1 cannot be run. The workbooks need "
                                   "LibreOffice Calc (Debian package libreoffice-calc-nogui).")
                        .arg(program));

    if (!m_local.is()) {
        if (!qEnvironmentVariableIsSet("URE_BOOTSTRAP"))
            qputenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" KVT_LO_PROGRAM "/fundamentalrc");
        try {
            m_local = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const css::uno::Exception &e) {
            throw Error(QStringLiteral("The UNO runtime of LibreOffice cannot start: %1").arg(toQ(e.Message)));
        } catch (const std::exception &e) {
            throw Error(QStringLiteral("The UNO runtime of LibreOffice cannot start: %1")
                            .arg(QString::fromLocal8Bit(e.what())));
        } catch (...) {
            throw Error(QStringLiteral("The UNO runtime of LibreOffice cannot start."));
        }
    }
    guardAgainstSigpipe();
    if (!m_cleanupRegistered) {
        m_cleanupRegistered = true;
        removeStaleProfiles();
        if (QCoreApplication::instance())
            qAddPostRoutine(shutdownAtExit);
        std::atexit(shutdownAtExit);
    }

    const qint64 ownPid = QCoreApplication::applicationPid();
    m_profile = std::make_unique<QTemporaryDir>(QDir::tempPath() + u'/' + kProfilePrefix + QString::number(ownPid) +
                                                QStringLiteral("-XXXXXX"));
    if (!m_profile->isValid()) {
        const QString reason = m_profile->errorString();
        m_profile.reset();
        throw Error(QStringLiteral("LibreOffice cannot start: no profile folder can be made in %1 (%2)")
                        .arg(QDir::tempPath(), reason));
    }
    writeProfileSettings(m_profile->path());
    m_pipe =
        QStringLiteral("kvt-%1-%2").arg(ownPid).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(program);
    m_process->setArguments(
        {QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
         QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
         QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile->path()).toString(QUrl::FullyEncoded),
         QStringLiteral("--accept=pipe,name=%1;urp;StarOffice.ComponentContext").arg(m_pipe)});
    if (qEnvironmentVariableIsSet("KVT_OFFICE_LOG")) {
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
    }
    m_process->setStandardInputFile(QProcess::nullDevice());
    // The office dies with this program, even when it is killed: the kernel
    // sends SIGKILL to the office when the thread that started it ends. Should
    // this program already be gone by then, the office does not even start.
    const pid_t parent = ::getpid();
    m_process->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });

    try {
        connect();
    } catch (...) {
        lost(); // ends the process and removes its profile
        throw;
    }
}

void Office::connect() {
    auto launch = [this] {
        m_process->start();
        if (!m_process->waitForStarted(30000))
            throw Error(QStringLiteral("LibreOffice cannot be started (%1): %2")
                            .arg(m_process->program(), m_process->errorString()));
    };
    launch();

    css::uno::Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        resolver = css::bridge::UnoUrlResolver::create(m_local);
    } catch (const css::uno::Exception &e) {
        throw Error(QStringLiteral("The UNO runtime of LibreOffice cannot connect: %1").arg(toQ(e.Message)));
    }
    const OUString url = toOU(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(m_pipe));
    QElapsedTimer clock;
    clock.start();
    int restarts = 0;
    QString lastError;
    for (;;) {
        try {
            css::uno::Reference<css::uno::XComponentContext> remote(resolver->resolve(url), css::uno::UNO_QUERY_THROW);
            m_remote = remote;
            m_desktop = css::frame::Desktop::create(m_remote);
            return;
        } catch (const css::connection::NoConnectException &) {
            // not listening yet
        } catch (const css::uno::Exception &e) {
            // still setting up; tried again until the time is up
            lastError = toQ(e.Message);
            m_remote.clear();
        }
        if (m_process->waitForFinished(150)) {
            if (m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == kRestartExitCode &&
                ++restarts <= 3) {
                launch();
                continue;
            }
            throw Error(QStringLiteral("LibreOffice stopped while starting (%1). Run it with KVT_OFFICE_LOG=1 "
                                       "to see its messages.")
                            .arg(m_process->exitStatus() == QProcess::NormalExit
                                     ? QStringLiteral("exit code %1").arg(m_process->exitCode())
                                     : QStringLiteral("it crashed")));
        }
        if (clock.elapsed() > kStartTimeoutMs)
            throw Error(QStringLiteral("LibreOffice did not answer within %1 seconds after it was started%2")
                            .arg(kStartTimeoutMs / 1000)
                            .arg(lastError.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + lastError));
    }
}

void Office::forget(bool closeDocuments) {
    const QSet<OfficeClient *> clients = m_clients;
    for (OfficeClient *client : clients)
        client->officeGone(closeDocuments);
    m_desktop.clear();
    m_remote.clear();
}

void Office::endProcess(int graceMs) {
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(graceMs)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }
    m_profile.reset(); // removes the profile folder
}

void Office::lost() {
    forget(false);
    endProcess(0);
}

void Office::shutdown() {
    if (!m_process && !m_desktop.is())
        return;
    const bool answering = m_desktop.is() && alive();
    // Open workbooks are closed while the office still answers.
    const QSet<OfficeClient *> clients = m_clients;
    for (OfficeClient *client : clients)
        client->officeGone(answering);
    bool terminated = false;
    if (answering) {
        try {
            terminated = m_desktop->terminate();
        } catch (const css::lang::DisposedException &) {
            terminated = true; // the bridge went down with the office
        } catch (...) {}
    }
    m_desktop.clear();
    m_remote.clear();
    endProcess(terminated ? 10000 : 0);
}

qint64 Office::processId() const { return m_process ? m_process->processId() : 0; }

QString Office::profileFolder() const { return m_profile ? m_profile->path() : QString(); }

} // namespace detail

void startOffice() { detail::Office::instance().desktop(); }

void shutdownOffice() { detail::Office::instance().shutdown(); }

qint64 officeProcessId() { return detail::Office::instance().processId(); }

QString officeProfileFolder() { return detail::Office::instance().profileFolder(); }

} // namespace kvt::workbook
