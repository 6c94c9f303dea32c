/*
 * Keeps a process-wide pointer to the current Interaction, reached through ui(), which starts as a
 * silent implementation and is swapped by setInteraction. ScriptedInteraction installs itself when
 * constructed and puts back the one it displaced when destroyed. Meanwhile it records every
 * message, balloon, progress call and opened document, and answers from queued lists.
 * openWithEnvironmentCommand is the shared way of opening a document through KVT_OPEN_COMMAND.
 */
#include "platform/Interaction.h"

#include <QProcess>

namespace kvt {
namespace {

// Answers like a user who cancels everything; used before the widgets exist.
class SilentInteraction : public Interaction {
public:
    // Every question is answered with ResultRENUNT, as if the user cancelled.
    int message(const QString &, const QString &, int, int) override { return ResultRENUNT; }
    void balloon(const QString &, const QString &) override {}
    void progressShow(const QString &, int) override {}
    void progressStep() override {}
    void progressHide() override {}
    std::optional<QString> browseFolder(const QString &, const QString &) override { return std::nullopt; }
    std::optional<QString> openFileName(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    // Documents are still opened when a command is configured; the result is not used.
    void openDocument(const QString &path) override { openWithEnvironmentCommand(path); }
};

SilentInteraction g_silent;
Interaction *g_current = &g_silent;

} // namespace

Interaction &ui() { return *g_current; }

// A null pointer brings back the silent implementation, so ui() always has an object to return.
void setInteraction(Interaction *interaction) { g_current = interaction ? interaction : &g_silent; }

bool openWithEnvironmentCommand(const QString &path) {
    const QString command = qEnvironmentVariable("KVT_OPEN_COMMAND");
    if (command.trimmed().isEmpty())
        return false;
    // Quoting in the variable is honoured, and the path is added as the last argument: "xdg-open"
    // becomes xdg-open with the path. The function returns true once a command is set, whether or
    // not the program actually starts.
    QStringList parts = QProcess::splitCommand(command);
    if (parts.isEmpty())
        return false;
    const QString program = parts.takeFirst();
    parts << path;
    QProcess::startDetached(program, parts);
    return true;
}

// ui() is read before setInteraction, so m_previous is the interaction being displaced.
ScriptedInteraction::ScriptedInteraction() : m_previous(&ui()) { setInteraction(this); }

ScriptedInteraction::~ScriptedInteraction() {
    // Restores only while still current, so an interaction installed later is not replaced.
    if (g_current == this)
        setInteraction(m_previous == this ? nullptr : m_previous);
}

int ScriptedInteraction::message(const QString &title, const QString &text, int kind, int buttons) {
    messages.append({title, text, kind, buttons});
    // Buttons 0 is a plain notice: it is recorded but takes no answer from the queue.
    if (buttons == 0)
        return ResultRENUNT;
    // Queued answers are used in order; defaultAnswer is returned once the queue is empty.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void ScriptedInteraction::balloon(const QString &text, const QString &control) { balloons.append({text, control}); }

void ScriptedInteraction::progressShow(const QString &caption, int maximum) {
    progressLog << QStringLiteral("show:%1:%2").arg(caption).arg(maximum);
}
void ScriptedInteraction::progressStep() { progressLog << QStringLiteral("step"); }
void ScriptedInteraction::progressHide() { progressLog << QStringLiteral("hide"); }

// One queue serves all three pickers in call order, so a test queues folder and file names
// together.
std::optional<QString> ScriptedInteraction::nextFolder() {
    return folders.isEmpty() ? std::nullopt : folders.takeFirst();
}
std::optional<QString> ScriptedInteraction::browseFolder(const QString &, const QString &) { return nextFolder(); }
std::optional<QString> ScriptedInteraction::openFileName(const QString &, const QString &, const QString &) {
    return nextFolder();
}
std::optional<QString> ScriptedInteraction::saveFileName(const QString &, const QString &, const QString &) {
    return nextFolder();
}

void ScriptedInteraction::openDocument(const QString &path) { opened << path; }

} // namespace kvt
