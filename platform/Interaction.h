#pragma once
// Every user interaction a rule needs goes through this one interface: the
// widgets implement it for the program, tests script it. Rules in the core
// library never include a widget header.
#include <QString>
#include <QStringList>

#include <optional>

namespace kvt {

// Kinds of message: the caption, icon and colours follow the kind.
enum MessageKind { KindAtentie = 0, KindEroare = 1, KindInformatie = 2, KindConfirmare = 3 };
// Button sets are bit masks.
enum MessageButtons { ButtonDA = 1, ButtonNU = 2, ButtonOK = 4, ButtonRENUNT = 8 };
// Results of the message dialog (Esc or the close box give ResultRENUNT).
enum MessageResult { ResultOK = 1, ResultRENUNT = 2, ResultDA = 6, ResultNU = 7 };

class Interaction {
public:
    virtual ~Interaction() = default;

    // Message(title, text, kind, button set) -> result. A line break inside the
    // text is a carriage return. An empty button set shows nothing and gives 2.
    virtual int message(const QString &title, const QString &text, int kind, int buttons) = 0;
    // The balloon titled "Problema !" at the control with this object name,
    // gone by itself after 5000 ms.
    virtual void balloon(const QString &text, const QString &control) = 0;

    // The progress window: caption, maximum (100 unless given), step, hide.
    virtual void progressShow(const QString &caption, int maximum = 100) = 0;
    virtual void progressStep() = 0;
    virtual void progressHide() = 0;

    // Browse-for-folder(title, current path) -> the chosen folder, or nothing on cancel.
    virtual std::optional<QString> browseFolder(const QString &title, const QString &current) = 0;
    // Open / save file dialogs; filter as Qt writes it ("Arhive (*.as2)").
    virtual std::optional<QString> openFileName(const QString &title, const QString &folder, const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &title, const QString &path, const QString &filter) = 0;

    // Shell "open" of a file or folder. When $KVT_OPEN_COMMAND is set it is run
    // with the path instead (see openWithShell).
    virtual void openDocument(const QString &path) = 0;

    // Lets pending window messages be processed between steps of long work.
    virtual void processEvents() {}
};

// The interaction in force (the widgets' at run time, a script in tests, a
// console one in kvtctl). Never null: a silent default answers 2 / cancel.
Interaction &ui();
void setInteraction(Interaction *interaction);

// Runs $KVT_OPEN_COMMAND with the path when it is set and returns true;
// otherwise returns false and the caller opens the path its own way.
bool openWithEnvironmentCommand(const QString &path);

// A scripted interaction for tests and batch runs: answers messages from a
// queue (then a default), records everything it was asked.
class ScriptedInteraction : public Interaction {
public:
    struct Message {
        QString title, text;
        int kind = 0, buttons = 0;
    };
    struct Balloon {
        QString text, control;
    };

    QList<int> answers;                    // next message results, in order
    int defaultAnswer = ResultRENUNT;      // when the queue is empty (buttons != 0)
    QList<std::optional<QString>> folders; // next browse/open/save answers
    QList<Message> messages;
    QList<Balloon> balloons;
    QStringList opened;      // paths given to openDocument
    QStringList progressLog; // "show:caption:max", "step", "hide"

    int message(const QString &title, const QString &text, int kind, int buttons) override;
    void balloon(const QString &text, const QString &control) override;
    void progressShow(const QString &caption, int maximum) override;
    void progressStep() override;
    void progressHide() override;
    std::optional<QString> browseFolder(const QString &title, const QString &current) override;
    std::optional<QString> openFileName(const QString &title, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &title, const QString &path, const QString &filter) override;
    void openDocument(const QString &path) override;

    // Installs itself as ui() for its lifetime.
    ScriptedInteraction();
    ~ScriptedInteraction() override;

private:
    Interaction *m_previous = nullptr;
    std::optional<QString> nextFolder();
};

} // namespace kvt
