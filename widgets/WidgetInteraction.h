#pragma once
// The program's interaction: messages in MessageDialog, balloons at controls, the
// progress window ProgressWindow, Qt's folder and file pickers, and the desktop's
// "open". Installed as kvt::ui() for its lifetime.
#include "platform/Interaction.h"

namespace kvt {

class Balloon;
class ProgressWindow;
class MessageDialog;

class WidgetInteraction : public Interaction {
public:
    WidgetInteraction(MessageDialog *erori, ProgressWindow *contor, Balloon *balloon);
    ~WidgetInteraction() override;

    int message(const QString &title, const QString &text, int kind, int buttons) override;
    void balloon(const QString &text, const QString &control) override;
    void progressShow(const QString &caption, int maximum) override;
    void progressStep() override;
    void progressHide() override;
    std::optional<QString> browseFolder(const QString &title, const QString &current) override;
    std::optional<QString> openFileName(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &title, const QString &path, const QString &filter) override;
    void openDocument(const QString &path) override;
    void processEvents() override;

private:
    MessageDialog *m_erori;
    ProgressWindow *m_contor;
    Balloon *m_balloon;
    Interaction *m_previous;
};

} // namespace kvt
