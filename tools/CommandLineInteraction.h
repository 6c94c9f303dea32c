#pragma once
// The base of kvtctl's interactions: installed for the life of the object
// (the previous one back afterwards), and a command line has no one to pick a
// file or folder, no window to show progress in and no document viewer. Each
// command overrides what it answers or prints.
#include "platform/Interaction.h"

namespace kvt::tools {

class CommandLineInteraction : public Interaction {
public:
    CommandLineInteraction() : m_previous(&ui()) { setInteraction(this); }
    ~CommandLineInteraction() override { setInteraction(m_previous); }
    CommandLineInteraction(const CommandLineInteraction &) = delete;
    CommandLineInteraction &operator=(const CommandLineInteraction &) = delete;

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
    void openDocument(const QString &) override {}

private:
    Interaction *m_previous;
};

} // namespace kvt::tools
