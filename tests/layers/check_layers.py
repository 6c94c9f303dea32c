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

Prints every breach as "file:line: rule" and exits 1 when there is one.
Usage: check_layers.py SOURCE_DIR [QT_WIDGETS_INCLUDE_DIR]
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


found = 0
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
