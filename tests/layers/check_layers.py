#!/usr/bin/env python3
"""Checks the layers from the #include lines of every source file.

  1. The ground folder (platform/) includes no header of another project folder.
  2. store/, settings/ and workbook/ include nothing of cases/, documents/,
     reports/, backup/, upgrade/, widgets/ or shell/.
  3. The windows of the subsystems and the widget kit include nothing of shell/.
  4. The subsystem rules (cases/, documents/, reports/, backup/, upgrade/) include no
     window: nothing of widgets/, shell/ or any forms/ folder.
  5. Only forms/ folders, widgets/, shell/forms/ and the entry point include a
     widget header (QtWidgets), so the core library builds without widgets.
  6. tools/ (kvtctl) includes nothing of widgets/, shell/ or any forms/ folder.
  7. The widgets of a window are private: no header of a forms/ folder, widgets/
     or shell/forms/ declares a widget pointer member (a Qt class or a class of
     those headers, bare or in a template such as QPointer or QMap) under
     public:. Tests and other windows find controls by object name. The form
     registries (structs that only hold the forms) are allowed.

Prints every breach as "file:line: rule" and exits 1 when there is one.
Usage: check_layers.py SOURCE_DIR [QT_WIDGETS_INCLUDE_DIR]
       check_layers.py --self-test   (rule 7 on a sample header)
"""
import os
import re
import sys

root = sys.argv[1]
widgets_dir = sys.argv[2] if len(sys.argv) > 2 else ""
PROJECT = {"platform", "store", "settings", "workbook", "cases", "documents", "reports", "backup", "upgrade", "widgets",
           "shell", "tools", "tests", "bench", "resources"}
SOURCES = ["platform", "store", "settings", "workbook", "cases", "documents", "reports", "backup", "upgrade", "widgets",
           "shell", "tools"]

# The widget headers: every header QtWidgets installs, or a fallback list.
widget_headers = set()
if widgets_dir and os.path.isdir(widgets_dir):
    widget_headers = {n for n in os.listdir(widgets_dir) if n.startswith("Q") and "." not in n}
widget_headers |= {"QtWidgets", "QWidget", "QDialog", "QApplication", "QMainWindow", "QLabel", "QPushButton",
                   "QLineEdit", "QMessageBox", "QFileDialog", "QProgressBar", "QMenu", "QAction"}
widget_headers.discard("QAction")  # QtGui since Qt 6
include = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')


def windowish(path):
    parts = path.split("/")
    return "forms" in parts or parts[0] == "widgets" or path.startswith("shell/forms/") or \
        path.startswith("shell/entry/")


def breaches(path, target, quoted):
    top = path.split("/")[0]
    if quoted:
        ttop = target.split("/")[0]
        if ttop not in PROJECT:
            return
        if top == "platform" and ttop != "platform":
            yield "the ground folder includes " + target
        if top in ("store", "settings", "workbook") and not windowish(path) and ttop in ("cases", "documents", "reports", "backup",
                                                              "upgrade", "widgets", "shell"):
            yield top + "/ includes the upper layer " + target
        if windowish(path) and top != "shell" and ttop == "shell":
            yield "a window below the application includes " + target
        if not windowish(path) and (ttop in ("widgets", "shell") or "/forms/" in target) and top != "shell":
            yield "a rule includes the window " + target
    else:
        name = target.split("/")[-1]
        if (name in widget_headers or target.startswith("QtWidgets/")) and not windowish(path):
            yield "a file outside the windows includes the widget header <" + target + ">"


# Rule 7. The registries of forms: structs whose public pointers are the forms.
PUBLIC_POINTER_ALLOWED = {("cases/forms/CaseForms.h", "CaseForms"), ("shell/forms/AppForms.h", "AppForms"),
                          ("reports/forms/ReportForms.h", "ReportForms")}
class_head = re.compile(r'(?:^|[;{}])\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?$')
access_label = re.compile(r'^(public|protected|private)(?:\s+(?:slots|Q_SLOTS))?:$|^(signals|Q_SIGNALS):$')


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', text)


def window_classes(root):
    names = set()
    for path in window_headers(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as fh:
            names |= set(re.findall(r'\bclass\s+(\w+)\s*(?:final\s*)?:', strip_comments(fh.read())))
    return names


def window_headers(root):
    for folder in SOURCES:
        for d, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                rel = os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                parts = rel.split("/")
                if f.endswith(".h") and ("forms" in parts[:-1] or parts[0] == "widgets"):
                    yield rel


def public_widget_members(rel, text, widget_types):
    """(line, class, declaration) of every widget pointer member declared under public:."""
    text = strip_comments(text)
    pointer = re.compile(r'^(?:mutable\s+)?(?:const\s+)?([\w:]+)\s*(<.*>)?\s*(\*)?\s*\w+')
    stack = []  # (class name or None, brace depth, access)
    depth = 0
    start = 0
    for i, c in enumerate(text):
        if c not in '{};:':
            continue
        piece = text[start:i].strip()
        if c == ':' and stack and stack[-1][1] == depth and stack[-1][0] is not None:
            label = piece.split()[-2:] if piece else []
            m = access_label.match(' '.join(label if len(label) == 2 and label[1] in ("slots", "Q_SLOTS")
                                            else label[-1:]) + ':') \
                if (i + 1 >= len(text) or text[i + 1] != ':') and (i == 0 or text[i - 1] != ':') else None
            if m:
                stack[-1] = (stack[-1][0], depth, m.group(1) or "signals")
                start = i + 1
            continue
        if c == ':':
            continue
        if c == '{':
            head = class_head.search(' '.join(piece.split()))
            depth += 1
            if head:
                stack.append((head.group(2), depth, "public" if head.group(1) == "struct" else "private"))
            else:
                stack.append((None, depth, None))
        elif c == ';':
            if stack and stack[-1][0] is not None and stack[-1][1] == depth and stack[-1][2] == "public":
                decl = ' '.join(piece.split())
                m = pointer.match(decl)
                if m and '(' not in decl.split('=')[0] and not decl.startswith(('using', 'typedef', 'friend', 'static')):
                    base = m.group(1).split("::")[-1]
                    args = m.group(2) or ""
                    arg_types = {t.split("::")[-1] for t in re.findall(r'([\w:]+)\s*\*', args)}
                    arg_types |= {t.split("::")[-1] for t in re.findall(r'QPointer\s*<\s*([\w:]+)', decl)}
                    widgety = lambda t: t in widget_types or (t.startswith("Q") and t[1:2].isupper())
                    if (m.group(3) and widgety(base)) or any(widgety(t) for t in arg_types):
                        if (rel, stack[-1][0]) not in PUBLIC_POINTER_ALLOWED:
                            yield text.count('\n', 0, start + len(text[start:i]) - len(text[start:i].lstrip())) + 1, \
                                stack[-1][0], decl
        else:  # '}'
            if stack:
                stack.pop()
            depth -= 1
        start = i + 1


def self_test():
    """Rule 7 on a sample header: what it must find and what it must leave alone."""
    header = """#pragma once
class QLabel;
namespace kvt::cases {
class CaseGrid;
// A comment with QLabel *NotAMember = nullptr; in it.
class SampleDialog : public QDialog, public SampleView {
    Q_OBJECT
public:
    static constexpr int kWidth = 90;
    explicit SampleDialog(QWidget *parent = nullptr);
    QLabel *heading() const { return m_heading; }
    void setOperation(QAbstractButton *button, std::function<void()> operation);
    QLineEdit *CereNrE = nullptr, *NumeE = nullptr;
    CaseGrid *SMDBGrid3 = nullptr;
    QPointer<QWidget> remembered;
    QMap<QString, QLineEdit *> amounts;
    QTimer Timer1;
    QString text = "a; b";
    struct Row {
        QLabel *caption = nullptr;
    };

public slots:
    void MemoreazaBClick();

signals:
    void chosen(QLabel *label);

private:
    QLabel *m_heading = nullptr;
    struct Hidden {
        int x = 0;
    } m_hidden;
};

struct SampleForms {
    SampleDialog *sample = nullptr;
};
} // namespace kvt::cases
"""
    got = [(cls, decl.split("=")[0].split("*")[-1].strip().split()[-1])
           for _, cls, decl in public_widget_members("cases/forms/Sample.h", header, {"CaseGrid", "SampleDialog"})]
    expected = [("SampleDialog", "CereNrE"), ("SampleDialog", "SMDBGrid3"), ("SampleDialog", "remembered"),
                ("SampleDialog", "amounts"), ("Row", "caption"), ("SampleForms", "sample")]
    if got != expected:
        print("rule 7 self-test: found", got, "expected", expected)
        return 1
    allowed = [m for m in public_widget_members("shell/forms/AppForms.h", "struct AppForms {\n    MainWindow *mainWindow"
                                                " = nullptr;\n};\n", {"MainWindow"})]
    if allowed:
        print("rule 7 self-test: the form registry was not allowed:", allowed)
        return 1
    return 0


if root == "--self-test":
    sys.exit(self_test())

found = 0
widget_types = window_classes(root)
for rel in window_headers(root):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as fh:
        for n, cls, decl in public_widget_members(rel, fh.read(), widget_types):
            print(f"{rel}:{n}: {cls} declares the widget member '{decl}' under public: (make it private; "
                  "tests find it by object name)")
            found += 1

for folder in SOURCES:
    for d, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            full = os.path.join(d, f)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as fh:
                for n, line in enumerate(fh, 1):
                    m = include.match(line)
                    if m:
                        for b in breaches(rel, m.group(2), m.group(1) == '"'):
                            print(f"{rel}:{n}: {b}")
                            found += 1
sys.exit(1 if found else 0)
